#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "support/WindowTest.h"

#include "common/TextFile.h"
#include "printing/ui/TFrmGenerarFicherosQR.h"
#include "printing/ui/TFrmOpcionesImpr.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

// Collects what each preview would have shown.
struct Previews {
    std::vector<std::vector<ReportPage>> pages;
    QStringList titles;
    Previews() {
        ReportPreview::testHook() = [this](ReportPreview& p) {
            pages.push_back(p.pages());
            titles << p.windowTitle();
        };
    }
    ~Previews() { ReportPreview::testHook() = nullptr; }
};

bool anyLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

class TestPrintingWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    TFrmOpcionesImpr* openOptions() {
        child<QAction>(w(), "Imprimir2")->trigger();
        auto* options = w()->findChild<TFrmOpcionesImpr*>();
        if (!options) qFatal("no options window");
        return options;
    }

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void textPathShowsOnlyWhileTickedAndLivesInTheDocuments() {
        auto* options = openOptions();
        auto* ruta = child<QLineEdit>(options, "edtRuta");
        QVERIFY(!ruta->isVisibleTo(options));
        QVERIFY(ruta->text().endsWith("jor.txt"));
        QVERIFY(!ruta->text().startsWith("c:", Qt::CaseInsensitive));
        child<QCheckBox>(options, "cbTexto")->setChecked(true);
        QVERIFY(ruta->isVisibleTo(options));
        child<QCheckBox>(options, "cbTexto")->setChecked(false);
        QVERIFY(!ruta->isVisibleTo(options));
    }

    void printsToATextFileWithTitleCommentAndColumns() {
        develop(2);
        auto* options = openOptions();
        child<QLineEdit>(options, "Edit1")->setText("Jornada de prueba");
        child<QPlainTextEdit>(options, "Memo1")->setPlainText("uno\ndós");
        child<QCheckBox>(options, "cbTexto")->setChecked(true);
        const QString path = QDir(m_dir->path()).filePath("resumen.txt");
        child<QLineEdit>(options, "edtRuta")->setText(path);
        QTest::mouseClick(child<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
        const auto lines = readTextLines(toPath(path));
        QCOMPARE(lines.at(0), std::string("Jornada de prueba"));
        QVERIFY(anyLine(lines, "dós"));
        QVERIFY(anyLine(lines, " 111XXX22 2")); // match 2 of the nine columns
    }

    void previewGetsTheSummaryAndTheListing() {
        develop(2);
        Previews previews;
        auto* options = openOptions();
        QTest::mouseClick(child<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(previews.pages.size(), std::size_t(1));
        QCOMPARE(previews.titles.at(0), QStringLiteral("Imprimir"));
        QCOMPARE(previews.pages[0].size(), std::size_t(2));
    }

    void reducedWithoutAReductionListsNothing() {
        develop(2);
        Previews previews;
        auto* options = openOptions();
        child<QRadioButton>(options, "rbReducidas")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(previews.pages.at(0).size(), std::size_t(1));
        QVERIFY(!anyLine(reportTextLines(previews.pages[0]), "Porcentajes jugados"));
    }

    void aLongListingIsPrintedOnlyWhenThePlayerSaysSo() {
        // 59049 columns: 739 strips of 80, three a page
        develop(10);
        const QString question =
            QStringLiteral("La lista de columnas ocupa 247 páginas. ¿Imprimirla entera?");
        struct Case {
            Dialogs::Choice choice;
            qsizetype previews;
            std::size_t pages;
        };
        for (const Case c : {Case{Dialogs::Choice::No, 1, 1}, Case{Dialogs::Choice::Cancel, 0, 0},
                             Case{Dialogs::Choice::Yes, 1, 248}}) {
            Dialogs::script().reset();
            Dialogs::script().choices << c.choice;
            Previews previews;
            auto* options = openOptions();
            QTest::mouseClick(child<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
            QCOMPARE(Dialogs::script().shown, QStringList{question});
            QCOMPARE(qsizetype(previews.pages.size()), c.previews);
            if (c.previews) QCOMPARE(previews.pages[0].size(), c.pages);
            // cancelling leaves the options open, as before the click
            QCOMPARE(options->isVisible(), c.choice == Dialogs::Choice::Cancel);
            if (options->isVisible()) options->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!w()->findChild<TFrmOpcionesImpr*>());
        }
    }

    void exportsAPdf() {
        develop(2);
        auto* options = openOptions();
        child<QLineEdit>(options, "Edit1")->setText("Jornada de prueba");
        const QString path = QDir(m_dir->path()).filePath("resumen.pdf");
        Dialogs::script().fileNames << path;
        QTest::mouseClick(child<QPushButton>(options, "btnExportarPdf"), Qt::LeftButton);
        const std::string pdf = readFileBytes(toPath(path));
        // kept for a look, like the window shots
        if (const QByteArray shots = qgetenv("TRIVENCA_SHOTS"); !shots.isEmpty())
            QFile::copy(path, QString::fromLocal8Bit(shots) + "/resumen.pdf");
        QVERIFY(pdf.rfind("%PDF", 0) == 0);
        QVERIFY(Dialogs::script().shown.isEmpty());
        // a PDF reader opens it: the summary page and one page of the nine columns
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished(30000));
        QCOMPARE(info.exitCode(), 0);
        const QString answer = QString::fromLocal8Bit(info.readAllStandardOutput());
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                               QRegularExpression::MultilineOption)
                .match(answer);
        QVERIFY2(pages.hasMatch(), qPrintable(answer));
        QCOMPARE(pages.captured(1).toInt(), 2);
    }

    void qrFromAColumnFile() {
        const QString file = QDir(m_dir->path()).filePath("qr.txt");
        std::vector<std::string> lines;
        for (int i = 0; i < 9; ++i)
            lines.push_back(std::string(14, i % 2 ? 'X' : '1') + (i == 0 ? "21" : "M0"));
        writeTextLines(toPath(file), lines);
        child<QAction>(w(), "GenerarFicherosparaQR1")->trigger();
        auto* qr = w()->findChild<TFrmGenerarFicherosQR*>();
        QVERIFY(qr);
        auto* generate = child<QPushButton>(qr, "btnConfirmar");
        QVERIFY(!generate->isEnabled());
        Dialogs::script().fileNames << file;
        QTest::mouseClick(child<QPushButton>(qr, "btnEntrada"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(qr, "lFicheroEntrada")->text(), QStringLiteral("qr.txt"));
        QVERIFY(generate->isEnabled());
        child<QLineEdit>(qr, "edtQuietZone")->setText("abc");
        Previews previews;
        QTest::mouseClick(generate, Qt::LeftButton);
        QCOMPARE(trivenca::test::memoLines(qr, "Memo1"),
                 QStringList({"Se han generado 2 QR", "El Pleno al 15 sera: 21"}));
        QCOMPARE(Dialogs::script().shown, QStringList{"Proceso Finalizado"});
        QCOMPARE(previews.titles, QStringList{"Imprimir QR"});
        QCOMPARE(previews.pages.at(0).size(), std::size_t(1));
        QCOMPARE(previews.pages[0][0].images.size(), std::size_t(2));
        QCOMPARE(child<QLineEdit>(qr, "edtText")->text(),
                 QStringLiteral("P=3;W=0;.1=11111111111111:2-1;"));
        // "abc" gives the usual 4 modules of quiet zone around version 2.
        QCOMPARE(static_cast<QrPaintBox*>(child<QWidget>(qr, "PaintBox1"))->code().side, 25 + 8);
    }

    void qrRefusesAFileWithAStrangeSign() {
        const QString file = QDir(m_dir->path()).filePath("mal.txt");
        writeTextLines(toPath(file), {"1111111111111121", "11111111111Y1121"});
        child<QAction>(w(), "GenerarFicherosparaQR1")->trigger();
        auto* qr = w()->findChild<TFrmGenerarFicherosQR*>();
        Dialogs::script().fileNames << file;
        QTest::mouseClick(child<QPushButton>(qr, "btnEntrada"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QVERIFY(Dialogs::script().shown.at(0).contains("(línea 2)"));
        QVERIFY(!child<QPushButton>(qr, "btnConfirmar")->isEnabled());
    }
};

QTEST_MAIN(TestPrintingWindows)
#include "test_printing_windows.moc"
