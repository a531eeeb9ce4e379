#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "operations/Percentages.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace trivenca::ui {

// "Porcentajes": the share of 1, X and 2 at each match over the columns of a
// file, beside the match names of the fixture. Changes nothing.
class TFrmPorcentajes : public QDialog {
    Q_OBJECT
public:
    // `fontName` is the column font (read again each time the window shows);
    // `fixtureMemo` gives the 17 lines of the fixture as they are now.
    TFrmPorcentajes(QWidget& anchor, const QString& fontName,
                    std::function<std::vector<std::string>()> fixtureMemo);

    // Shows given percentages (the reduced viewer's "Ver %").
    void showPercentages(const SignPercentages& pct);

public slots:
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget& m_anchor;
    const QString& m_fontName;
    std::function<std::vector<std::string>()> m_fixtureMemo;
    QLabel* lbNombre = nullptr;
    QCheckBox* cbBoleto = nullptr;
    QPlainTextEdit* m = nullptr;
};

} // namespace trivenca::ui
