/*
 * Declares a dialog over the history of winning columns in Estadistica.dat under the folder given
 * to the constructor, listing them and editing one entry at a time through a date and a column
 * text, with tool buttons to add, change, delete, save or cancel.
 */
#pragma once

#include <QDialog>

#include <filesystem>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace trivenca::ui {

// "Insertar/Borrar Estadística": the history of winning columns kept in
// Estadistica.dat, with add, change and delete.
class TFrmInsModEstadistica : public QDialog {
    Q_OBJECT
public:
    // Works on Estadistica.dat in `camino`.
    TFrmInsModEstadistica(QWidget& anchor, const std::filesystem::path& camino);

public slots:
    void btnAnadirClick();
    void btnModificarClick();
    void btnBorrarClick();
    void btnGrabarClick();
    void btnCancelarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void editing(bool on);

    // Held by reference, so the widget passed to the constructor must outlive the dialog.
    QWidget& m_anchor;
    std::filesystem::path m_camino;
    std::filesystem::path m_file;
    bool m_adding = false;
    QListWidget* lbColumnas = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QLineEdit* edtColGanadora = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* btnAnadir = nullptr;
    QToolButton* btnModificar = nullptr;
    QToolButton* btnBorrar = nullptr;
    QToolButton* btnGrabar = nullptr;
    QToolButton* btnCancelar = nullptr;
};

} // namespace trivenca::ui
