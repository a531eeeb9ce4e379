// The reduction dialog and its run, the guarantee window and the statistics
// records window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/TFVisualizar.h"
#include "app/ui/TFvisualizar2.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/TFrmGarantia.h"
#include "reduction/ui/Tdialogo.h"
#include "scrutiny/Statistics.h"
#include "scrutiny/ui/TFrmInsModEstadistica.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;
using trivenca::test::prepareUsedFolder;

namespace {} // namespace

class TestReductionWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    void develop(int triples) {
        QWidget* central = w()->centralWidget();
        for (int m = 1; m <= triples; ++m)
            for (const char* s : {"1", "x", "2"})
                child<QCheckBox>(central, QStringLiteral("cb%1").arg(m) + s)->setChecked(true);
        QSignalSpy done(w(), &TFprincipal::developmentFinished);
        QTest::mouseClick(child<QToolButton>(w(), "ToolButton4"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        w()->developedViewer()->accept();
    }

    Tdialogo* openDialog() {
        QTest::mouseClick(child<QToolButton>(w(), "TBreducir"), Qt::LeftButton);
        Tdialogo* d = w()->reductionDialog();
        if (!d->isVisible()) qFatal("the reduction dialog did not open");
        return d;
    }

private slots:
    void init() { startProgram(','); }

    void cleanup() { stopProgram(); }

    void progressiveDifferencesShowTheReducedColumns() {
        develop(4);
        Tdialogo* d = openDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Reducción / Diferencias Progresivas"));
        QVERIFY(child<QWidget>(d, "pnDistancias")->isVisible());
        QVERIFY(!child<QWidget>(d, "pnFB")->isVisible());
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        TFvisualizar2* viewer = w()->reducedViewer();
        QVERIFY(viewer->isVisible());
        auto* notes = child<QListWidget>(viewer, "ListBox2");
        QCOMPARE(notes->count(), 4);
        QCOMPARE(notes->item(0)->text(), QStringLiteral("99999 columnas a Distancia 3"));
        QCOMPARE(notes->item(3)->text(),
                 QStringLiteral("Ordenación: Proximidad a Columna Nodriza"));
        QVERIFY(child<QLabel>(viewer, "ETotalColumnas2")->text().toInt() > 1);
        QVERIFY(!child<QLineEdit>(viewer, "Eal14")->text().isEmpty());
        QCOMPARE(child<QLineEdit>(d, "EporAsegurar")->text(), QStringLiteral("0"));
        viewer->accept();
    }

    void bruteForceAsksFirstAndReachesItsColumns() {
        develop(3);
        Tdialogo* d = openDialog();
        child<QRadioButton>(d, "rgMetodo0")->click();
        QCOMPARE(d->windowTitle(), QStringLiteral("Reducción / Fuerza Bruta"));
        child<QLineEdit>(d, "EQueden")->setText("27");
        child<QRadioButton>(d, "rbIntentos")->setChecked(true);
        Dialogs::script().answers << false; // "obsoleto": No ends it silently
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        QCOMPARE(d->outcome(), Tdialogo::Cancelled);
        QVERIFY(!w()->reducedViewer()->isVisible());

        d = openDialog();
        QVERIFY(child<QRadioButton>(d, "rgMetodo2")
                    ->isChecked()); // opens on "Diferencias Progr." again
        child<QRadioButton>(d, "rgMetodo0")->click();
        Dialogs::script().answers << true;
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        TFvisualizar2* viewer = w()->reducedViewer();
        QVERIFY(viewer->isVisible());
        QCOMPARE(child<QListWidget>(viewer, "ListBox2")->item(0)->text(),
                 QStringLiteral("ENHORABUENA ha conseguido el número de columnas"));
        const QString share14 =
            child<QLineEdit>(viewer, "Eal14")->text(); // two decimals, the locale's comma
        QCOMPARE(share14.at(share14.size() - 3), QChar(','));
        QVERIFY(child<QLabel>(viewer, "ETotalColumnas2")->text().toInt() <= 27);
        viewer->accept();
    }

    void cristalizadorOpensTheCrystalliser() {
        develop(2);
        Tdialogo* d = openDialog();
        child<QRadioButton>(d, "rgMetodo1")->click();
        QTRY_VERIFY(!d->isVisible());
        QTRY_VERIFY(w()->crystalliser()->isVisible());
        QCOMPARE(w()->crystalliser()->windowTitle(),
                 QStringLiteral("SIMULATED ANNEALING / RECOCIDO SIMULADO"));
        QVERIFY(Dialogs::script().shown.isEmpty());
        w()->crystalliser()->reject();
    }

    void guaranteeWindowReports() {
        writeTextLines(camino() / "madre.txt",
                       {"11111111111111", "1111111111111X", "11111111111XXX", "1111111XXXXXXX"});
        writeTextLines(camino() / "hija.txt", {"11111111111111", "11111111111112"});
        child<QAction>(w(), "Garantas1")->trigger();
        auto* g = w()->findChild<TFrmGarantia*>();
        QVERIFY(g && g->isVisible());
        QTest::mouseClick(child<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"Cargue antes un fichero madre y un fichero hija con columnas."});
        Dialogs::script().fileNames << fromPath(camino() / "madre.txt")
                                    << fromPath(camino() / "hija.txt");
        QTest::mouseClick(child<QPushButton>(g, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(g, "btnSalida"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(g, "lFicheroEntrada")->text(), QStringLiteral("madre.txt"));
        QSignalSpy done(g, &TFrmGarantia::reportFinished);
        QTest::mouseClick(child<QPushButton>(g, "btnSaltos"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        const QStringList lines = memoLines(g, "mdatos");
        QCOMPARE(lines.last(), QStringLiteral("Saltos: 4"));
        g->accept();
    }

    void statisticsRecords() {
        child<QAction>(w(), "Actualizar1")->trigger();
        auto* s = w()->findChild<TFrmInsModEstadistica*>();
        QVERIFY(s && s->isVisible());
        QVERIFY(std::filesystem::exists(camino() / "Estadistica.dat"));
        QVERIFY(!child<QLineEdit>(s, "edtColGanadora")->isVisible());
        const auto add = [&](QDate date, const char* column) {
            QTest::mouseClick(child<QToolButton>(s, "btnAnadir"), Qt::LeftButton);
            child<QDateEdit>(s, "dtpFecha")->setDate(date);
            QTest::keyClicks(child<QLineEdit>(s, "edtColGanadora"), column);
            QTest::mouseClick(child<QToolButton>(s, "btnGrabar"), Qt::LeftButton);
        };
        add(QDate(2024, 3, 12), "1x21x21x21x21x"); // lower-case x turns capital
        add(QDate(2024, 1, 5), "1111111111111");   // 13 signs: refused
        QCOMPARE(Dialogs::script().shown, QStringList{"La columna ganadora debe tener 14 signos."});
        QTest::mouseClick(child<QToolButton>(s, "btnCancelar"), Qt::LeftButton);
        add(QDate(2024, 1, 5), "11111111111111");
        QTest::mouseClick(child<QToolButton>(s, "btnAnadir"), Qt::LeftButton);
        QTest::keyClicks(child<QLineEdit>(s, "edtColGanadora"), "13");
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("Sólo puede introducir, -1-, -X-, -2-"));
        QCOMPARE(child<QLineEdit>(s, "edtColGanadora")->text(), QStringLiteral("1"));
        QTest::mouseClick(child<QToolButton>(s, "btnCancelar"), Qt::LeftButton);
        s->accept();
        QCoreApplication::sendPostedEvents(nullptr,
                                           QEvent::DeferredDelete); // the closed window goes away

        child<QAction>(w(), "Actualizar1")->trigger();
        s = w()->findChild<TFrmInsModEstadistica*>();
        auto* list = child<QListWidget>(s, "lbColumnas");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("05/01/2024  11111111111111"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("12/03/2024  1X21X21X21X21X"));
        list->setCurrentRow(0);
        QTest::mouseClick(child<QToolButton>(s, "btnBorrar"), Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        const auto records = readStatisticRecords(camino() / "Estadistica.dat");
        QCOMPARE(records.size(), std::size_t{2});
        QVERIFY(records[1].deleted());
        s->accept();
    }

    void statisticsProgramNotInstalled() {
        child<QAction>(w(), "Mantenimiento1")->trigger();
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QVERIFY(Dialogs::script().shown[0].startsWith(
            "El programa de estadísticas (estavenca) no está instalado"));
    }
};

QTEST_MAIN(TestReductionWindows)
#include "test_reduction_windows.moc"
