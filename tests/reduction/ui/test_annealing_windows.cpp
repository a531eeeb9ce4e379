// The double reducer and the crystalliser: their controls' rules, a run to
// the reduced viewer, and "CAPTURAR" / "Terminar" acting on a running search.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/ui/TFVisualizar.h"
#include "app/ui/TFvisualizar2.h"
#include "reduction/Annealing.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/TFrmReductorMantDist.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

// Each slot runs on a program started by `init` and stopped by `cleanup`. `develop(n)` gives the
// main window survivors, which enables the double reducer's toolbar button.
class TestAnnealingWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    TFrmReductorMantDist* openDouble() {
        // `qFatal` is used because QVERIFY only works in functions returning void, and this helper
        // returns the window.
        auto* button = child<QToolButton>(w(), "tbReductorMantDist");
        if (!button->isEnabled()) qFatal("tbReductorMantDist is disabled");
        QTest::mouseClick(button, Qt::LeftButton);
        auto* d = w()->findChild<TFrmReductorMantDist*>();
        if (!d || !d->isVisible()) qFatal("the double reducer did not open");
        // the conditions run when it opens
        if (!QTest::qWaitFor([&] { return child<QPushButton>(d, "btnGenerar")->isEnabled(); },
                             10000))
            qFatal("the double reducer did not finish its condition run");
        return d;
    }

    TFrmCristalizador* openCrystalliser() {
        // The crystalliser is taken from the main window and opened directly, not through a
        // toolbar button.
        TFrmCristalizador* c = w()->crystalliser();
        c->open();
        return c;
    }

    // Every reducing column the viewer lists, from its hidden list.
    QStringList viewerColumns() {
        // `ListBox1` holds the viewer's reducing columns, one per item.
        auto* list = child<QListWidget>(w()->reducedViewer(), "ListBox1");
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    static QStringList listTexts(QWidget* parent, const char* name) {
        auto* list = child<QListWidget>(parent, name);
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

private slots:
    void init() { startProgram(','); }
    void cleanup() { stopProgram(); }

    void toolbarButtonFollowsTheColumns() {
        // The double reducer's button stays disabled until columns have been developed.
        QVERIFY(!child<QToolButton>(w(), "tbReductorMantDist")->isEnabled());
        QCOMPARE(child<QToolButton>(w(), "tbReductorMantDist")->toolTip(),
                 QStringLiteral("Doble Reductor "));
        develop(2);
        QVERIFY(child<QToolButton>(w(), "tbReductorMantDist")->isEnabled());
    }

    // Each radius button sets the minimum distance and a coverage label: 3 for 13, 5 for 12, 7 for
    // 11, 9 for 10, and 1 with no coverage.
    void radiusSetsTheMinimumDistanceAndItsLabel() {
        develop(3);
        TFrmReductorMantDist* d = openDouble();
        QCOMPARE(d->windowTitle(), QStringLiteral("Doble Reductor"));
        const struct {
            const char* button;
            const char* distance;
            const char* label;
        } cases[] = {{"rb12", "3", "Asegurar Máxima Cobertura al 13"},
                     {"rb11", "5", "Asegurar Máxima Cobertura al 12"},
                     {"rb10", "7", "Asegurar Máxima Cobertura al 11"},
                     {"rb9", "9", "Asegurar Máxima Cobertura al 10"},
                     {"rb13", "1", "( - )"}};
        for (const auto& c : cases) {
            child<QRadioButton>(d, c.button)->click();
            QCOMPARE(child<QComboBox>(d, "cbMinDist")->currentText(), QString(c.distance));
            QCOMPARE(child<QLabel>(d, "Label20")->text(), QString::fromUtf8(c.label));
        }
        // The list starts at 1, so index 4 is distance 5 and index 3 is distance 4; an even
        // distance gets no coverage label.
        child<QComboBox>(d, "cbMinDist")->setCurrentIndex(4); // 5 by hand
        QCOMPARE(child<QLabel>(d, "Label20")->text(),
                 QStringLiteral("Asegurar Máxima Cobertura al 12"));
        child<QComboBox>(d, "cbMinDist")->setCurrentIndex(3);
        QCOMPARE(child<QLabel>(d, "Label20")->text(), QStringLiteral("( - )"));
        d->reject();
    }

    // `edtNumColumnasExit` returns true only for a usable count. The shown-message list is cleared
    // in each case, so only that case's message is compared.
    void columnLimitIs180000() {
        develop(2);
        TFrmReductorMantDist* d = openDouble();
        auto* columns = child<QLineEdit>(d, "edtNumColumnas");
        const struct {
            const char* text;
            const char* message;
        } cases[] = {{"180001", "No puede meter un valor superior a 180000. La reducción al 13 de "
                                "los 14 triples está por debajo de esa cantidad."},
                     {"", "Debe introducir las Columnas de la reducción."},
                     {"180000", nullptr}};
        for (const auto& c : cases) {
            Dialogs::script().shown.clear();
            columns->setText(c.text);
            QCOMPARE(d->edtNumColumnasExit(), c.message == nullptr);
            QCOMPARE(Dialogs::script().shown,
                     c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        }
        d->reject();
    }

    void doubleReducerShowsItsResultInTheReducedViewer() {
        develop(4);
        TFrmReductorMantDist* d = openDouble();
        child<QLineEdit>(d, "edtNumColumnas")->setText("9");
        // The spy is made before the click so a quick finish cannot be missed.
        QSignalSpy finished(d, &AnnealingWindow::runFinished);
        QTest::mouseClick(child<QPushButton>(d, "btnGenerar"), Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        TFvisualizar2* viewer = w()->reducedViewer();
        QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 20000);
        QCOMPARE(viewerColumns().size(), 9);
        QCOMPARE(child<QListWidget>(viewer, "ListBox2")->item(0)->text(),
                 QStringLiteral("ENHORABUENA ha conseguido el número de columnas"));
        QVERIFY(!child<QLineEdit>(viewer, "Eal14")->text().isEmpty());
        QCOMPARE(w()->store().BestReduction, 9);
        std::int32_t marked = 0;
        // Column 15 of each reduction row holds its mark, and exactly the nine chosen columns
        // carry 'R'.
        for (std::int32_t r = 1; r <= w()->store().SurvivorCount; ++r)
            marked += w()->store().ReductionList[r][15] == 'R';
        QCOMPARE(marked, 9);
        viewer->accept();
        // closing the viewer clears the marks and the list
        for (std::int32_t r = 1; r <= w()->store().SurvivorCount; ++r)
            QCOMPARE(w()->store().ReductionList[r][15], '0');
        QVERIFY(viewerColumns().isEmpty());
        d->reject();
    }

    // 5 columns cannot cover 4 triples: the search runs until a button ends it.
    void capturarShowsTheBestAndTerminarStops() {
        develop(4);
        TFrmCristalizador* c = openCrystalliser();
        child<QLineEdit>(c, "edtNumColumnas")->setText("5");
        QTest::mouseClick(child<QPushButton>(c, "btnGenerar"), Qt::LeftButton);
        // Once started, the search runs, btnAceptar is shown for capturing, and btnGenerar is
        // disabled.
        QVERIFY(c->running());
        QVERIFY(child<QPushButton>(c, "btnAceptar")->isVisible());
        QVERIFY(!child<QPushButton>(c, "btnGenerar")->isEnabled());
        // no cm.txt: the limit is 25000, far above the 81 survivors
        QTRY_COMPARE(child<QLabel>(c, "SBPanel1")->text(),
                     QStringLiteral("Columnas en Memoria: Sí"));
        // the state boxes are refreshed while the search goes on
        QTRY_VERIFY_WITH_TIMEOUT(!child<QLineEdit>(c, "edtCiclos")->text().isEmpty() &&
                                     child<QLineEdit>(c, "edtCiclos")->text() != "0",
                                 10000);
        // Capturing ends the search and sends the best reduction so far to the viewer.
        QTest::mouseClick(child<QPushButton>(c, "btnAceptar"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!c->running(), 10000);
        TFvisualizar2* viewer = w()->reducedViewer();
        QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 20000);
        QCOMPARE(viewerColumns().size(), 5);
        // 5 columns cover at most 45 of the 81 survivors: no congratulation
        const QStringList notes = listTexts(viewer, "ListBox2");
        // Five columns reach 45 of 81 at most, so the target cannot be reached and the best is
        // shown instead.
        QCOMPARE(notes.value(0), QStringLiteral("Objetivo NO conseguido: se muestra la mejor"));
        QVERIFY2(notes.value(1).endsWith(QStringLiteral(" % de 100,00 %.")),
                 qPrintable(notes.value(1)));
        QVERIFY(!notes.join(' ').contains(QStringLiteral("ENHORABUENA")));
        // the box beside the covered count says what it counts
        auto* covered = child<QLineEdit>(c, "edtNumColumnasReducidas");
        auto* form = qobject_cast<QFormLayout*>(covered->parentWidget()->layout());
        QVERIFY(form);
        QCOMPARE(qobject_cast<QLabel*>(form->labelForField(covered))->text(),
                 QStringLiteral("Número Columnas Cubiertas:"));
        viewer->accept();
        c->reject();

        TFrmReductorMantDist* d = openDouble();
        child<QLineEdit>(d, "edtNumColumnas")->setText("5");
        // unticked, the search finds the neighbours at every move, and says so
        child<QCheckBox>(d, "cbMemoria")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(d, "btnGenerar"), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(d, "SBPanel1")->text(),
                     QStringLiteral("Columnas en Memoria: No"));
        // Waiting gives the search time to run before Button2 ends it. Ending this way shows a
        // message and no viewer.
        QTest::qWait(500);
        QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!d->running(), 10000);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"Proceso Finalizado con el objetico NO conseguido"});
        QVERIFY(!viewer->isVisible());
        // After the stop, a new run can be started.
        QVERIFY(child<QPushButton>(d, "btnGenerar")->isEnabled());
        d->reject();
    }

    // "Resumen" shows the best so far and the search goes on; lowering the
    // target below the best reached ends it with the result.
    void resumenLetsTheSearchGoOnAndALowerTargetEndsIt() {
        develop(4);
        TFrmCristalizador* c = openCrystalliser();
        child<QLineEdit>(c, "edtNumColumnas")->setText("5");
        QTest::mouseClick(child<QPushButton>(c, "btnGenerar"), Qt::LeftButton);
        auto* resumen = child<QPushButton>(c, "btnResumen");
        // Resumen is enabled only once the search has something to show. It is disabled while the
        // viewer is open and enabled again after the viewer is closed.
        QTRY_VERIFY(resumen->isEnabled());
        QTest::mouseClick(resumen, Qt::LeftButton);
        QVERIFY(!resumen->isEnabled());
        TFvisualizar2* viewer = w()->reducedViewer();
        QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 20000);
        QCOMPARE(viewerColumns().size(), 5);
        QVERIFY(c->running());
        QCOMPARE(listTexts(viewer, "ListBox2").value(0),
                 QStringLiteral("Resumen: la mejor reducción hasta el momento"));
        viewer->accept();
        QTRY_VERIFY(resumen->isEnabled());
        // 5 columns cover at most 45 of the 81 survivors
        child<QLineEdit>(c, "edtPorReduccion")->setText("41");
        QTest::mouseClick(child<QToolButton>(c, "spBajarPorcentaje"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(c, "edtPorReduccion")->text(), QStringLiteral("40"));
        QTRY_VERIFY_WITH_TIMEOUT(!c->running(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 20000);
        // Reaching the lowered target shows the viewer and no message.
        QVERIFY(Dialogs::script().shown.isEmpty());
        // the lowered target was reached
        QCOMPARE(listTexts(viewer, "ListBox2").value(0),
                 QStringLiteral("ENHORABUENA ha conseguido el número de columnas"));
        viewer->accept();
        c->reject();
    }

    void presetsFillTheScheduleBoxes() {
        TFrmCristalizador* c = openCrystalliser();
        auto* presets = child<QComboBox>(c, "cbPredeterminados");
        QCOMPARE(presets->count(), 7);
        presets->setCurrentIndex(4); // "Lento"
        // The preset values are filled in by `cbPredeterminadosCloseUp`, which the test calls
        // after choosing the index.
        c->cbPredeterminadosCloseUp();
        QCOMPARE(child<QLineEdit>(c, "edtDisminucionTemp")->text(), QStringLiteral("0,99"));
        QCOMPARE(child<QLineEdit>(c, "edtIncrementoTentativas")->text(), QStringLiteral("1,01"));
        QCOMPARE(child<QLineEdit>(c, "edtNivelTemperatura")->text(), QStringLiteral("1200"));
        QCOMPARE(child<QLineEdit>(c, "edtMaxNivelSinMejorar")->text(), QStringLiteral("25"));
        QCOMPARE(child<QLineEdit>(c, "edtAceptacion")->text(), QStringLiteral("0,20"));
        c->reject();
    }

    void fixedColumnThatIsNoSurvivorStopsTheRun() {
        develop(3);
        writeTextLines(camino() / "fijas.txt", {"22222222222222"});
        TFrmCristalizador* c = openCrystalliser();
        // The queued file name is what the file dialog returns, so btnEntrada picks fijas.txt with
        // no real dialog.
        Dialogs::script().fileNames << fromPath(camino() / "fijas.txt");
        QTest::mouseClick(child<QPushButton>(c, "btnEntrada"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(c, "lFicheroEntrada")->text(), QStringLiteral("fijas.txt"));
        child<QLineEdit>(c, "edtNumColumnas")->setText("3");
        QSignalSpy finished(c, &AnnealingWindow::runFinished);
        QTest::mouseClick(child<QPushButton>(c, "btnGenerar"), Qt::LeftButton);
        QVERIFY(finished.wait(10000));
        // The run stops with the fixed-column message and opens no viewer.
        QCOMPARE(Dialogs::script().shown, QStringList{QString::fromUtf8(kFixedNotSurvivor)});
        QVERIFY(!w()->reducedViewer()->isVisible());
        c->reject();
    }
};

QTEST_MAIN(TestAnnealingWindows)
#include "test_annealing_windows.moc"
