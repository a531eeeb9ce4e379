#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace trivenca::ui {

// "Pasar a ASCII": columns written down the page, one match a line, turned
// into one column a line with a Pleno sign.
class TFrmTransformar : public QDialog {
    Q_OBJECT
public:
    TFrmTransformar(QWidget& parent, const QString& fontName);

public slots:
    void Button1Click();
    void Button4Click();

private:
    QPlainTextEdit* mCol = nullptr;
    QPlainTextEdit* mColF = nullptr;
};

} // namespace trivenca::ui
