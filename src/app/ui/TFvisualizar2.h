#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "app/ColumnViewer.h"
#include "reduction/Guarantee.h"
#include "ui/OutputCheck.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

class TFprincipal;
class TFrmVerOrdenadas;

// "Visualización de las columnas reducidas": pages of the columns a reduction
// chose, its result figures, the sign percentages and the save.
class TFvisualizar2 : public QDialog {
    Q_OBJECT
public:
    TFvisualizar2(ColumnStore& store, TFprincipal& principal, TFrmVerOrdenadas& ordered);

    // The chosen columns in the order the reducer added them (ListBox1).
    void setChosen(const QStringList& columns);
    // The files the shown columns were read from; the save refuses them.
    void setSourceFiles(SourceFiles files) { m_sources = std::move(files); }
    void resetPaging();
    // The figures of a reduction: the prize shares (none when not evaluated)
    // and the lines of ListBox2.
    void showReduction(const PrizeEvaluation* evaluation, const QStringList& notes);

    Paging paging;                 // ReducedViewerNextRow, ReducedViewerNextOrdinal
    bool ReductionOrdered = false; // set by an ordering, cleared by every save
    // Listed columns that are not marked survivors (a reducer's columns from
    // outside them) are counted and saved; false where they are only shown.
    bool OutsideSaved = true;
    SignPercentages ReducedSignPercentages{};
    int StageQuota1 = 0; // columns of the first and second distance stages
    int StageQuota2 = 0;

public slots:
    // While work runs on the column store, no command here may read or write it.
    void setWorkRunning(bool running);
    void BSiguiente2Click();
    void BAnterior2Click();
    void Button1Click();
    void Button2Click();
    void showSummary();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColumnStore& m_store;
    TFprincipal& m_principal;
    TFrmVerOrdenadas& m_ordered;
    QPlainTextEdit* MVisualizar2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLabel* ETotalColumnas2 = nullptr;
    QLabel* EPrimera2 = nullptr;
    QLabel* EUltima2 = nullptr;
    QLabel* EMejorreduccion = nullptr;
    QLineEdit* edtExterna = nullptr;
    QList<QPushButton*> m_commands;
    bool m_workRunning = false;
    QStatusBar* sb = nullptr;
    SourceFiles m_sources;
};

} // namespace trivenca::ui
