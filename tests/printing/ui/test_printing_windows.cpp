/*
 * Drives the printing windows of the running program through their widgets and checks what they
 * produce: the text file, the PDF, the preview pages caught by a hook, letters painted on a
 * rendered page, the font chooser and the QR generator. Each slot starts the program in init and
 * stops it in cleanup, so every test gets a fresh main window and temporary folder from the
 * fixture. A Previews object replaces the preview's test hook while it lives, so a test must
 * create it before the click that would open a preview. Dialogs::script() supplies the scripted
 * answers and file names, and records every message shown.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include "support/WindowTest.h"

#include "common/TextFile.h"
#include "printing/ui/ReportPainter.h"
#include "printing/ui/TFrmGenerarFicherosQR.h"
#include "printing/ui/TFrmOpcionesImpr.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

// Collects what each preview would have shown.
struct Previews {
    // One entry per preview opened, in opening order, holding the pages that preview received;
    // titles runs parallel to it.
    std::vector<std::vector<ReportPage>> pages;
    QStringList titles;
    Previews() {
        // The lambda captures this, so the hook is only valid while this object lives; the
        // destructor clears it so nothing calls into a destroyed Previews once the test's scope
        // ends.
        ReportPreview::testHook() = [this](ReportPreview& p) {
            pages.push_back(p.pages());
            titles << p.windowTitle();
        };
    }
    ~Previews() { ReportPreview::testHook() = nullptr; }
};

// Substring search over every line; an empty list gives false.
bool anyLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// A summary with frames around the forecast and four base columns, a long
// comment and the listing of a few columns.
std::vector<ReportPage> framedPages() {
    // The title is long enough that the page must wrap it over two lines.
    PrintoutInput in;
    in.title = "Jornada de prueba con un título largo que la página tiene que partir en dos "
               "líneas para que quepa entero";
    // Each match gets a fixture memo line, a forecast whose ticks vary with m modulo 2 and 3, and
    // four base and related columns whose ticks shift with k, so the signs inside the frames
    // differ from row to row.
    for (int m = 0; m < kMatches; ++m) {
        const auto u = static_cast<std::size_t>(m);
        // The fixture holds 17 lines, and only the memo line of each match is filled.
        in.fixture.resize(17);
        in.fixture[static_cast<std::size_t>(fixtureMemoLine(m + 1))] =
            "Local" + std::to_string(m + 1) + " - Visitante";
        in.forecast[u] = {true, m % 2 == 0, m % 3 == 0};
        for (std::size_t k = 0; k < 4; ++k) {
            in.conditions.baseColumns[k].boxes[u] = {true, (m + k) % 2 == 0, true};
            in.conditions.relatedColumns[k][u] = {(m + k) % 3 == 0, true, false};
        }
    }
    // W and M are wide letters; a 40-letter word followed by a 140-letter word makes a comment far
    // wider than one line.
    in.comment = {std::string(40, 'W') + " " + std::string(140, 'M')};
    // 100 listed columns of 14 signs: the first 12 of the pattern followed by "12", so every entry
    // reads "1X21X21X21X212".
    in.columns.assign(100, "1X21X21X21X2MW");
    for (auto& c : in.columns)
        c = c.substr(0, 12) + "12";
    return combinationPages(in);
}

} // namespace

// ProgramFixture supplies startProgram, stopProgram, w() and the temporary folder m_dir that the
// tests below write into.
class TestPrintingWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    TFrmOpcionesImpr* openOptions() {
        // The "Imprimir2" action creates the options window as a child of the main window; qFatal
        // aborts the whole run instead of letting a test go on with a null pointer.
        child<QAction>(w(), "Imprimir2")->trigger();
        auto* options = w()->findChild<TFrmOpcionesImpr*>();
        if (!options) qFatal("no options window");
        return options;
    }

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    // The path field stays hidden until the text-file box is ticked, defaults to a name ending in
    // jor.txt and does not start with a c: drive.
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
        // develop(2) gives the nine columns that the final check of this test relies on.
        develop(2);
        auto* options = openOptions();
        child<QLineEdit>(options, "Edit1")->setText("Jornada de prueba");
        child<QPlainTextEdit>(options, "Memo1")->setPlainText("uno\ndós");
        child<QCheckBox>(options, "cbTexto")->setChecked(true);
        // The output goes inside the fixture's temporary folder, so no file outside the test is
        // touched.
        const QString path = QDir(m_dir->path()).filePath("resumen.txt");
        child<QLineEdit>(options, "edtRuta")->setText(path);
        QTest::mouseClick(child<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
        const auto lines = readTextLines(toPath(path));
        // The title must be the first line, and the comment's second line must keep its accented
        // letter.
        QCOMPARE(lines.at(0), std::string("Jornada de prueba"));
        QVERIFY(anyLine(lines, "dós"));
        QVERIFY(anyLine(lines, " 111XXX22 2")); // match 2 of the nine columns
    }

    // Clicking print with the hook installed must open exactly one preview, titled "Imprimir",
    // with two pages: per the test name, the summary and the listing.
    void previewGetsTheSummaryAndTheListing() {
        develop(2);
        Previews previews;
        auto* options = openOptions();
        QTest::mouseClick(child<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(previews.pages.size(), std::size_t(1));
        QCOMPARE(previews.titles.at(0), QStringLiteral("Imprimir"));
        QCOMPARE(previews.pages[0].size(), std::size_t(2));
    }

    // With reduced columns chosen but no reduction made, only the summary page is printed, and its
    // text has no "Porcentajes jugados" line.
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
        // 59049 columns in strips of 80 make 739 strips, and at three a page that rounds up to 247
        // pages, the figure the question must quote.
        const QString question =
            QStringLiteral("La lista de columnas ocupa 247 páginas. ¿Imprimirla entera?");
        struct Case {
            Dialogs::Choice choice;
            qsizetype previews;
            std::size_t pages;
        };
        // No prints the summary alone, Cancel opens no preview, and Yes prints the summary plus
        // 247 listing pages, 248 in all.
        for (const Case c : {Case{Dialogs::Choice::No, 1, 1}, Case{Dialogs::Choice::Cancel, 0, 0},
                             Case{Dialogs::Choice::Yes, 1, 248}}) {
            // The script is reset for each case, so shown holds only this case's question and
            // choices holds only this case's answer.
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
            // Closing the window and flushing deferred deletes lets the next openOptions find a
            // new window; the findChild check proves the old one is gone, so every case starts
            // from the same state.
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
        // The scripted name answers the save dialog that the export button opens.
        Dialogs::script().fileNames << path;
        QTest::mouseClick(child<QPushButton>(options, "btnExportarPdf"), Qt::LeftButton);
        const std::string pdf = readFileBytes(toPath(path));
        // kept for a look, like the window shots
        if (const QByteArray shots = qgetenv("TRIVENCA_SHOTS"); !shots.isEmpty())
            QFile::copy(path, QString::fromLocal8Bit(shots) + "/resumen.pdf");
        // The file must start with the PDF signature, and the export must show no message.
        QVERIFY(pdf.rfind("%PDF", 0) == 0);
        QVERIFY(Dialogs::script().shown.isEmpty());
        // a PDF reader opens it: the summary page and one page of the nine columns
        QProcess info;
        // pdfinfo must be on the PATH; its Pages line must report 2, the summary and one page for
        // the nine columns.
        info.start(QStringLiteral("pdfinfo"), {path});
        // waitForFinished returns false if the program cannot start or runs longer than 30
        // seconds.
        QVERIFY(info.waitForFinished(30000));
        QCOMPARE(info.exitCode(), 0);
        const QString answer = QString::fromLocal8Bit(info.readAllStandardOutput());
        // MultilineOption makes ^ and $ match at each line of pdfinfo's output, not only at the
        // ends of the whole text.
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                               QRegularExpression::MultilineOption)
                .match(answer);
        QVERIFY2(pages.hasMatch(), qPrintable(answer));
        QCOMPARE(pages.captured(1).toInt(), 2);
    }

    // Neither export writes over a file what is printed was read from: the
    // player is told, nothing is printed and the file keeps its bytes.
    void exportsRefuseTheFilesThePrintoutCameFrom() {
        develop(2);
        const QDir dir(m_dir->path());
        const QString combination = dir.filePath("jornada.trv");
        const QString columns = dir.filePath("columnas.txt");
        writeTextLines(toPath(combination), {"una combinación"});
        writeTextLines(toPath(columns), {"11111111111111"});
        // The options window receives this callable, and the test expects any output that names
        // one of its paths to be refused.
        const SourceFiles sources = [&] {
            return std::vector<std::filesystem::path>{toPath(combination), toPath(columns)};
        };
        struct Case {
            bool pdf;
            QString output;
            const char* named;
        };
        // The two text cases type the name into the path field and the two PDF cases give it to
        // the save dialog; the second text case reaches columnas.txt through ../<folder>/, so the
        // refusal must compare resolved paths, not how they are spelled.
        for (const Case& c :
             {Case{false, combination, "jornada.trv"},
              Case{false, dir.filePath("../") + dir.dirName() + "/columnas.txt", "columnas.txt"},
              Case{true, combination, "jornada.trv"}, Case{true, columns, "columnas.txt"}}) {
            Dialogs::script().reset();
            Previews previews;
            auto* options = openOptions();
            options->setSourceFiles(sources);
            if (c.pdf) {
                Dialogs::script().fileNames << c.output;
                QTest::mouseClick(child<QPushButton>(options, "btnExportarPdf"), Qt::LeftButton);
            } else {
                child<QCheckBox>(options, "cbTexto")->setChecked(true);
                child<QLineEdit>(options, "edtRuta")->setText(c.output);
                QTest::mouseClick(child<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
            }
            // Exactly one message, naming the file by its bare name.
            QCOMPARE(Dialogs::script().shown,
                     QStringList{QStringLiteral("El fichero de salida %1 es también de entrada; "
                                                "elija otro fichero de salida.")
                                     .arg(c.named)});
            // No preview opened, and both source files still hold their single line.
            QVERIFY(previews.pages.empty());
            QCOMPARE(readTextLines(toPath(combination)),
                     std::vector<std::string>{"una combinación"});
            QCOMPARE(readTextLines(toPath(columns)), std::vector<std::string>{"11111111111111"});
            // the options stay open for another name
            QVERIFY(options->isVisible());
            // Closed by hand, with deferred deletes flushed, so the next case's openOptions finds
            // a new window.
            options->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The page is laid out on the cells of a monospace font; whatever font
    // the player chose, and however it is substituted, its letters stay in
    // their cells: clear of every frame and inside the margins.
    void printedLettersStayClearOfFramesAndMargins() {
        const auto pages = framedPages();
        // 12 dots per mm gives an A4 image of roughly 2520 by 3560 pixels.
        constexpr double dpmm = 12; // about 300 dots an inch
        for (const QString font :
             {"Courier New", "DejaVu Sans Mono", "Nimbus Mono PS", "DejaVu Sans", "No existe"}) {
            for (std::size_t p = 0; p < pages.size(); ++p) {
                // Frames are removed from the copy, so any dark pixel is a letter; the frames of
                // the original page are then tested against that ink.
                ReportPage textOnly = pages[p];
                textOnly.boxes.clear();
                QImage image(int(kA4Width * dpmm), int(kA4Height * dpmm),
                             QImage::Format_Grayscale8);
                // Dots per meter tell the painter the image's resolution: 12 per mm is 12000 per
                // meter.
                image.setDotsPerMeterX(int(dpmm * 1000));
                image.setDotsPerMeterY(int(dpmm * 1000));
                image.fill(Qt::white);
                {
                    // The painter is scoped so it ends before the pixels are read.
                    QPainter painter(&image);
                    paintReportPage(painter, textOnly, font, dpmm);
                }
                // True when any pixel darker than mid grey lies in the rectangle given in mm; the
                // bounds are clamped to the image, so a rectangle partly off the page is tested
                // only on the part that is on it.
                const auto inkIn = [&](double x, double y, double w, double h) {
                    const int x0 = std::max(0, int(x * dpmm)), y0 = std::max(0, int(y * dpmm));
                    const int x1 = std::min(image.width(), int((x + w) * dpmm));
                    const int y1 = std::min(image.height(), int((y + h) * dpmm));
                    for (int yy = y0; yy < y1; ++yy) {
                        const uchar* row = image.constScanLine(yy);
                        for (int xx = x0; xx < x1; ++xx)
                            if (row[xx] < 128) return true;
                    }
                    return false;
                };
                // More than 1000 dark pixels proves something was drawn, so the frame and margin
                // checks cannot pass on a blank page, even with the font "No existe".
                int ink = 0;
                for (int yy = 0; yy < image.height(); ++yy)
                    for (int xx = 0; xx < image.width(); ++xx)
                        ink += image.constScanLine(yy)[xx] < 128;
                QVERIFY2(ink > 1000, qPrintable(font));
                // Each frame is widened by 0.1 mm on every side, 1.2 dots at this resolution.
                for (const auto& b : pages[p].boxes)
                    QVERIFY2(!inkIn(b.x - 0.1, b.y - 0.1, b.width + 0.2, b.height + 0.2),
                             qPrintable(QStringLiteral("%1: page %2, frame at %3, %4 mm")
                                            .arg(font)
                                            .arg(p + 1)
                                            .arg(b.x)
                                            .arg(b.y)));
                // 8 mm at the left and right and 10 mm at the top and bottom must hold no ink.
                const struct {
                    const char* name;
                    double x, y, w, h;
                } margins[] = {{"left", 0, 0, 8, kA4Height},
                               {"right", kA4Width - 8, 0, 8, kA4Height},
                               {"top", 0, 0, kA4Width, 10},
                               {"bottom", 0, kA4Height - 10, kA4Width, 10}};
                for (const auto& m : margins)
                    QVERIFY2(!inkIn(m.x, m.y, m.w, m.h),
                             qPrintable(QStringLiteral("%1: ink in the %2 margin of page %3")
                                            .arg(font, m.name)
                                            .arg(p + 1)));
            }
        }
    }

    void previewOpensAtThePageWidth() {
        // The preview window is built directly from the framed pages, without the options window.
        auto* preview = new TFrmImprimir(framedPages(), QStringLiteral("Courier New"), w());
        preview->show();
        QCoreApplication::processEvents();
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(widget);
        QCOMPARE(widget->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // kept for a look, like the window shots
        if (const QByteArray shots = qgetenv("TRIVENCA_SHOTS"); !shots.isEmpty()) {
            // The wait lets the window paint before the whole screen is grabbed.
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) +
                                                                 "/vista_previa.png");
        }
        preview->close();
    }

    void fontChooserOffersMonospacedFontsOnly() {
        // Scripted dialogs are turned off so the real font dialog runs; the zero-delay timer fires
        // inside its modal loop, records whether it lists only monospaced fonts and rejects it so
        // chooseFont returns.
        Dialogs::script().active = false;
        bool monospacedOnly = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            monospacedOnly = dialog->testOption(QFontDialog::MonospacedFonts);
            dialog->reject();
        });
        Dialogs::chooseFont(w(), QStringLiteral("Courier New"));
        // Turned back on before the check, so a failing QVERIFY, which returns at once, still
        // leaves scripted dialogs for the later tests.
        Dialogs::script().active = true;
        QVERIFY(monospacedOnly);
    }

    void qrFromAColumnFile() {
        const QString file = QDir(m_dir->path()).filePath("qr.txt");
        std::vector<std::string> lines;
        // Nine lines of 16 signs: 14 signs that are all '1' on even lines and all 'X' on odd ones,
        // then "21" on the first line and "M0" on the others.
        for (int i = 0; i < 9; ++i)
            lines.push_back(std::string(14, i % 2 ? 'X' : '1') + (i == 0 ? "21" : "M0"));
        writeTextLines(toPath(file), lines);
        child<QAction>(w(), "GenerarFicherosparaQR1")->trigger();
        auto* qr = w()->findChild<TFrmGenerarFicherosQR*>();
        QVERIFY(qr);
        auto* generate = child<QPushButton>(qr, "btnConfirmar");
        // Generate stays disabled until an input file has been chosen.
        QVERIFY(!generate->isEnabled());
        Dialogs::script().fileNames << file;
        QTest::mouseClick(child<QPushButton>(qr, "btnEntrada"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(qr, "lFicheroEntrada")->text(), QStringLiteral("qr.txt"));
        QVERIFY(generate->isEnabled());
        // A quiet zone that is not a number; the side check at the end expects the default to be
        // used.
        child<QLineEdit>(qr, "edtQuietZone")->setText("abc");
        Previews previews;
        QTest::mouseClick(generate, Qt::LeftButton);
        // Two codes generated, reported in the memo, one message at the end, and one preview page
        // holding both images.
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
