#pragma once

#include "operations/ui/FileToolWindow.h"

class QLineEdit;
class QRadioButton;

namespace trivenca::ui {

// "Algebra": union, difference, concatenation, intersection of two column
// files, and cutting or splitting the first.
class TFrmAlgebra : public FileToolWindow {
    Q_OBJECT
public:
    explicit TFrmAlgebra(QWidget& parent);

public slots:
    void btnConfirmarClick();

protected:
    void filesChanged() override;

private:
    QString m_input2;
    QRadioButton *rbEliminarRep = nullptr, *rbResta = nullptr, *rbSumar = nullptr,
                 *rbComunes = nullptr, *rbCortar = nullptr, *rbTrocear = nullptr;
    QLineEdit *edtDesde = nullptr, *edtHasta = nullptr, *edtPartes = nullptr, *edtPleno = nullptr;
};

} // namespace trivenca::ui
