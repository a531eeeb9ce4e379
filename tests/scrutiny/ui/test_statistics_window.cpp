// "Insertar/Borrar Estadística": the keys of the column edit and records
// whose date cannot be read.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "common/TextFile.h"
#include "scrutiny/Statistics.h"
#include "scrutiny/ui/TFrmInsModEstadistica.h"
#include "support/WindowTest.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

// init and cleanup run around each test, so each test opens the dialog from a program it started
// itself and stops it afterwards.
class TestStatisticsWindow : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    TFrmInsModEstadistica* open() {
        // Triggering Actualizar1 opens the dialog; findChild then returns the first
        // TFrmInsModEstadistica under w(), or null if none was created.
        child<QAction>(w(), "Actualizar1")->trigger();
        return w()->findChild<TFrmInsModEstadistica*>();
    }

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    // Only keys that type a character are checked: a capital X typed with
    // Shift, and the keys that move or delete, keep working.
    void columnEditChecksCharactersOnly() {
        auto* s = open();
        // The keys are sent only after btnAnadir is clicked, the state in which the test expects
        // edtColGanadora to take typed signs.
        QTest::mouseClick(child<QToolButton>(s, "btnAnadir"), Qt::LeftButton);
        auto* edit = child<QLineEdit>(s, "edtColGanadora");
        edit->setFocus();
        QTest::keyClicks(edit, "12");
        // Shift with X gives a capital X, one of the accepted signs, so a held modifier must not
        // trip the check.
        QTest::keyClick(edit, Qt::Key_X, Qt::ShiftModifier);
        QCOMPARE(edit->text(), QStringLiteral("12X"));
        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0);
        // Delete with the cursor at 0 removes the '1': "12X" becomes "2X".
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("2X"));
        QTest::keyClick(edit, Qt::Key_End);
        // End puts the cursor at 2 in "2X", and Left moves it to 1, between the '2' and the 'X'.
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(edit->cursorPosition(), 1);
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(edit->selectedText(), QStringLiteral("X"));
        // None of the accepted keys above may have shown a message.
        QCOMPARE(Dialogs::script().shown, QStringList{});

        struct Refused {
            Qt::Key key;
            const char* text;
        };
        // '3' and 'a' are refused signs. Backspace, which has no text, is also expected to be
        // refused with the same message, while Delete above was accepted.
        const Refused refused[] = {{Qt::Key_3, "3"}, {Qt::Key_A, "a"}, {Qt::Key_Backspace, ""}};
        for (const auto& r : refused) {
            // Cleared before each key, so the comparison sees only the message of that key.
            Dialogs::script().shown.clear();
            QTest::keyClick(edit, r.key);
            QCOMPARE(Dialogs::script().shown,
                     QStringList{QStringLiteral("Sólo puede introducir, -1-, -X-, -2-")});
            QCOMPARE(edit->text(), QStringLiteral("2X"));
        }
        // reject closes the dialog without accepting it.
        s->reject();
    }

    // A record whose date cannot be read is named in a message and stays
    // in the list, where it can be changed or deleted.
    void unreadableDateIsNamedAndListed() {
        writeFileAtomic(camino() / "Estadistica.dat",
                        encodeStatisticRecords(
                            {{"12/03/2024", "1X21X21X21X21X"}, {"31/02/2024", "11111111111111"}}));
        auto* s = open();
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QVERIFY2(Dialogs::script().shown[0].contains(
                     QStringLiteral("Registro 2: fecha '31/02/2024', columna '11111111111111'")),
                 qPrintable(Dialogs::script().shown[0]));
        auto* list = child<QListWidget>(s, "lbColumnas");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("31/02/2024  11111111111111"));
        list->setCurrentRow(0);
        QTest::mouseClick(child<QToolButton>(s, "btnBorrar"), Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        QVERIFY(readStatisticRecords(camino() / "Estadistica.dat")[1].deleted());
        s->reject();
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"
