// Main window and programme settings window, driven as a player would.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "common/TextFile.h"
#include "support/WindowTest.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

std::vector<std::string> lines(const std::filesystem::path& file) {
    return readTextLines(file);
}

} // namespace

class TestPrincipal : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::filesystem::path camino() const { return toPath(m_dir->path()); }

    // A folder that already ran the program once, on matchday 12.
    void prepareUsedFolder() {
        trivenca::test::prepareUsedFolder(camino());
        writeJornada(camino(), {"12", "2023/2024"});
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        Dialogs::script().reset();
    }

    void firstStartInAnEmptyFolder() {
        {
            AppWindows w = createAppWindows(camino());
            w.principal->show();
            QTRY_COMPARE(Dialogs::script().shown.size(), 2);
            QVERIFY(Dialogs::script().shown[0].contains("jornada.txt"));
            QCOMPARE(Dialogs::script().shown[1],
                     QStringLiteral("MUY IMPORTANTE!!!!. Repase los parámetros del programa. "
                                    "Menú Configurar\\Programa"));
            QCOMPARE(w.principal->windowTitle(), QStringLiteral("Trivenca 6.4.6"));
            QCOMPARE(child<QComboBox>(w.principal.get(), "cbJornada")->currentText(),
                     QStringLiteral("01"));
            QCOMPARE(child<QComboBox>(w.principal.get(), "cbAno")->currentText(), QString());
            QVERIFY(std::filesystem::exists(camino() / "ficheros" / "cm.txt"));
            QCOMPARE(lines(camino() / "config.txt"),
                     (std::vector<std::string>{"147", "365", "01/01/2000", "Courier New"}));
            QCOMPARE(child<QLineEdit>(w.settings, "Edit1")->text(), QStringLiteral("147"));
            QCOMPARE(child<QLabel>(w.settings, "lbTipoLetra")->text(),
                     QStringLiteral("Courier New"));
            QCOMPARE(child<QLineEdit>(w.settings, "edtRecaudacion")->text(), QString());
            w.principal->close();
        }
        QCOMPARE(lines(camino() / "jornada.txt"), (std::vector<std::string>{"01", ""}));
    }

    void secondInstanceLeavesTheMemoryLimitAlone() {
        prepareUsedFolder();
        std::filesystem::create_directories(camino() / "ficheros");
        writeTextLines(camino() / "ficheros" / "cm.txt", {"123"});
        InstanceLock other(camino());
        AppWindows w = createAppWindows(camino());
        QCOMPARE(lines(camino() / "ficheros" / "cm.txt"), std::vector<std::string>{"123"});
    }

    void menuAndToolBarCarryEveryCommand() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        struct Entry {
            const char* name;
            const char* caption;
            bool enabled;
        };
        const Entry entries[] = {
            {"BoletoBase1", "Abrir", true},
            {"BoletoBase2", "Guardar", true},
            {"Imprimir2", "Imprimir", false},
            {"Salir1", "&Salir", true},
            {"Desarrollarasimples1", "Desarrollar a simples", true},
            {"Condicionar1", "Condicionar/Analizar", false},
            {"Reducir1", "Reducir (13,12,11)...", false},
            {"Visualizarenpantalla1", "Visualizar en pantalla", true},
            {"Columnas2", "Guardar", true},
            {"Imprimir1", "Escrutar", false},
            {"Mantenimiento1", "Ver", true},
            {"Actualizar1", "Actualizar", true},
            {"Boleto1", "Programa", true},
            {"CargarFichero1", "Cargar Columnas", true},
            {"PsaraASCII1", "Pasar a ASCII", false},
            {"Porcentajes1", "Porcentajes", true},
            {"InformsacinDistancias1", "Información Distancias", false},
            {"SeleccinporProbabilidad1", "Selección por Probabilidad", false},
            {"Garantas1", "Garantías", true},
            {"GenerarCondiciones1", "Generar Condiciones", true},
            {"GestinPlenoaGoles1", "Gestión Pleno a Goles", false},
            {"GenerarFicherosparaQR1", "Generar QR", false},
            {"RotacindeSignos1", "Rotación de Signos", false},
            {"lgebra1", "Álgebra", false},
            {"SubirCategora1", "Subir Categoría", false},
            {"CambiodeSignoMasivoygeneracinalazar1", "Cambio de Signo Masivo y Generación al azar",
             false},
            {"InvertirFichero1", "Invertir Fichero", false},
            {"Simulador2", "Simulador Clásico", true},
            {"SimuladorPRO1", "Simulador PRO", false},
            {"ClculoEM2", "Cálculo EM", true},
            {"EMFicheros2", "EM Ficheros", true},
            {"Limitarporprobabilidad2", "Limitar por probabilidad", false},
            {"DiferenciasInteligentes2", "Diferencias Inteligentes", false},
            {"Optimizacin1", "Optimización", false},
            {"DatosContacto1", "Datos Contacto", true},
        };
        for (const Entry& e : entries) {
            auto* a = child<QAction>(w.principal.get(), e.name);
            QCOMPARE(a->text(), QString::fromUtf8(e.caption));
            QCOMPARE(a->isEnabled(), e.enabled);
        }
        QStringList menus;
        for (QAction* m : w.principal->menuBar()->actions())
            menus << m->text();
        QCOMPARE(menus,
                 (QStringList{"&Combinación", "Calcular", "Columnas", "Estadísticas", "Configurar",
                              "Utilidades", "Operaciones", "Herramientas", "Ayuda"}));

        struct Tool {
            const char* name;
            const char* hint;
            bool enabled;
        };
        const Tool tools[] = {
            {"ToolButton1", "Abrir Combinación", true},
            {"ToolButton2", "Guardar Combinación", true},
            {"ToolButton4", "Desarrollar a simples", true},
            {"TBcondicionar", "Condicionar/Analizar", false},
            {"TBreducir", "Reducir / Distancias", false},
            {"tbReductorMantDist", "Doble Reductor ", false},
            {"TBvisualizar", "Ver columnas", false},
            {"ToolButton5", "Descargar Boleto", true},
            {"ToolButton11", "Salir", true},
        };
        for (const Tool& t : tools) {
            auto* b = child<QToolButton>(w.principal.get(), t.name);
            QCOMPARE(b->toolTip(), QString::fromUtf8(t.hint));
            QCOMPARE(b->isEnabled(), t.enabled);
        }

        QStringList first, second;
        auto* pc1 = child<QTabWidget>(w.principal.get(), "PageControl1");
        auto* pc2 = child<QTabWidget>(w.principal.get(), "PageControl2");
        for (int i = 0; i < pc1->count(); ++i)
            first << pc1->tabText(i);
        for (int i = 0; i < pc2->count(); ++i)
            second << pc2->tabText(i);
        QCOMPARE(first, (QStringList{"General", "Interrup.", "Signos Seg", "Simetrias", "Notas"}));
        QCOMPARE(second, (QStringList{"Grupos", "Col. Bases", "CB Relac.", "Valoración", "Figuras",
                                      "Dibujos", "Formatos"}));
        QVERIFY(child<QPlainTextEdit>(w.principal.get(), "mNotas"));
        for (const char* name : {"edtpar1", "edtPar2", "edtpar3", "edtPar4", "edtpar7", "edtPar14"})
            QVERIFY(child<QLineEdit>(w.principal.get(), name));
    }

    void markAllAndClearAll() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        auto* all = child<QToolButton>(w.principal.get(), "sbTodoNada");
        auto* none = child<QToolButton>(w.principal.get(), "sbDesmarcar");
        QCOMPARE(all->toolTip(), QStringLiteral("Marcar 14 triples"));
        QVERIFY(all->isVisible());
        QVERIFY(!none->isVisible());
        QTest::mouseClick(all, Qt::LeftButton);
        for (int m = 1; m <= 14; ++m)
            for (const char* s : {"1", "x", "2"})
                QVERIFY(child<QCheckBox>(w.principal.get(),
                                         qPrintable(QStringLiteral("cb%1%2").arg(m).arg(s)))
                            ->isChecked());
        QVERIFY(!all->isVisible());
        QVERIFY(none->isVisible());
        QTest::mouseClick(none, Qt::LeftButton);
        // the reduction dialog has nodriza boxes of the same names: look in the window itself
        QWidget* central = w.principal->centralWidget();
        QCOMPARE(central->findChildren<QCheckBox*>(QRegularExpression("^cb\\d+[1x2]$")).size(), 42);
        for (QCheckBox* b : central->findChildren<QCheckBox*>(QRegularExpression("^cb\\d+[1x2]$")))
            QVERIFY(!b->isChecked());
        QVERIFY(all->isVisible());
    }

    void developmentFillsTheCounterPanel_data() {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("doubles");
        QTest::newRow("all single") << QStringList{} << "0 dobles + 0 triples = "
                                    << "1"
                                    << "0";
        QTest::newRow("double and triple")
            << QStringList{"cb11", "cb1x", "cb21", "cb2x", "cb22"} << "1 dobles + 1 triples = "
            << "6"
            << "1";
        QStringList all;
        for (int m = 1; m <= 14; ++m)
            for (const char* s : {"1", "x", "2"})
                all << QStringLiteral("cb%1%2").arg(m).arg(s);
        QTest::newRow("14 triples") << all << "0 dobles + 14 triples = "
                                    << "4782969"
                                    << "0";
    }

    void developmentFillsTheCounterPanel() {
        QFETCH(QStringList, ticked);
        QFETCH(QString, label);
        QFETCH(QString, count);
        QFETCH(QString, doubles);
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        w.principal->setWindowTitle("Trivenca 6.4.6  -  columnas.txt");
        for (const QString& name : ticked)
            child<QCheckBox>(w.principal.get(), qPrintable(name))->setChecked(true);
        QSignalSpy done(w.principal.get(), &TFprincipal::developmentFinished);
        QTest::mouseClick(child<QToolButton>(w.principal.get(), "ToolButton4"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        QCOMPARE(child<QPlainTextEdit>(w.principal.get(), "Memo2")->toPlainText(), label);
        QCOMPARE(child<QPlainTextEdit>(w.principal.get(), "Memo6")->toPlainText(), count);
        QCOMPARE(child<QLineEdit>(w.principal.get(), "Edobles")->text(), doubles);
        QCOMPARE(QString::number(w.principal->store().DevelopedCount), count);
        for (const char* name : {"Panel16", "Memo2", "Memo6"}) {
            auto* widget = child<QWidget>(w.principal.get(), name);
            QCOMPARE(widget->palette().color(QPalette::Window), QColor(Qt::yellow));
            QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
        QVERIFY(!child<QProgressBar>(w.principal.get(), "PB")->isVisible());
        QCOMPARE(w.principal->windowTitle(), QStringLiteral("Trivenca 6.4.6"));
        QVERIFY(child<QAction>(w.principal.get(), "Desarrollarasimples1")->isEnabled());
        QCOMPARE(Dialogs::script().shown, QStringList{});
    }

    void f7SetsCancelRequested() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QVERIFY(!w.principal->CancelRequested);
        QTest::keyClick(child<QLineEdit>(w.principal.get(), "edtPar5"), Qt::Key_F7);
        QVERIFY(w.principal->CancelRequested);
        QCOMPARE(child<QLabel>(w.principal.get(), "Label24")->text(),
                 QStringLiteral("F7 - Cancelar"));
    }

    void timerAddsFiveAttempts() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        auto* timer = child<QTimer>(w.principal.get(), "Timer1");
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(!timer->isActive());
        w.principal->Timer1Timer();
        w.principal->Timer1Timer();
        QCOMPARE(w.principal->AttemptCounter, 10);
        QCOMPARE(child<QLineEdit>(w.principal.get(), "Edit1")->text(), QStringLiteral("10"));
    }

    void localFixtureAtStartUpAndOnMatchdayChange() {
        prepareUsedFolder();
        writeTextLines(camino() / "partidos.txt",
                       {"Athletic Club - Real Sociedad", "Real Madrid - Betis", "Sevilla - Cádiz"});
        AppWindows w = createAppWindows(camino());
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 QStringLiteral("01 Athletic  - Real Soc"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar3")->text(),
                 QStringLiteral("03 Sevilla - Cádiz"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtPar4")->text(), QString());
        QCOMPARE(
            child<QPlainTextEdit>(w.principal.get(), "MPartidos")->toPlainText().split('\n').size(),
            17);
        QCOMPARE(child<QComboBox>(w.principal.get(), "cbJornada")->currentText(),
                 QStringLiteral("12"));
        QCOMPARE(child<QComboBox>(w.principal.get(), "cbAno")->currentText(),
                 QStringLiteral("2023/2024"));

        QSignalSpy fetched(w.principal.get(), &TFprincipal::fixtureFinished);
        auto* day = child<QComboBox>(w.principal.get(), "cbJornada");
        day->setCurrentText("7");
        QCOMPARE(fetched.size(), 0);
        day->setCurrentText("07");
        QCOMPARE(fetched.size(), 1);
    }

    void missingLocalFixtureIsReportedOnTheCommandOnly() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTest::qWait(50);
        QCOMPARE(Dialogs::script().shown, QStringList{});
        QTest::mouseClick(child<QToolButton>(w.principal.get(), "ToolButton5"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"El fichero " + m_dir->path() + "/partidos.txt no existe "});
    }

    void failedDownloadOffersTheKeptFile_data() {
        QTest::addColumn<bool>("rescue");
        QTest::newRow("kept file used") << true;
        QTest::newRow("kept file refused") << false;
    }

    void failedDownloadOffersTheKeptFile() {
        QFETCH(bool, rescue);
        prepareUsedFolder();
        writeTextLines(camino() / "partidos.txt", {"Sevilla - Betis"});
        // Nothing listens on port 9 of the loopback: the web request fails at once.
        writeTextLines(camino() / "servidores.txt", {"", "", "127.0.0.1:9", ""});
        Dialogs::script().answers << rescue;
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QSignalSpy fetched(w.principal.get(), &TFprincipal::fixtureFinished);
        QVERIFY(fetched.wait(20000));
        QTRY_COMPARE(Dialogs::script().shown.size(), 2);
        QVERIFY(Dialogs::script().shown[0].startsWith("No se ha podido descagar los datos. "));
        QCOMPARE(Dialogs::script().shown[1],
                 QStringLiteral("Ya existía un fichero en el PC, ¿ quiere rescatarlo ?"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 rescue ? QStringLiteral("01 Sevilla - Betis") : QString());
        QCOMPARE(lines(camino() / "partidos.txt"), std::vector<std::string>{"Sevilla - Betis"});
    }

    void namesFromAUtf8File() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        const auto file = camino() / "nombres.txt";
        writeFileAtomic(file, "Málaga - Córdoba\nAlavés → Eibar\n");
        Dialogs::script().fileNames << fromPath(file);
        QTest::mouseClick(child<ClickableLabel>(w.principal.get(), "Label118"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 QStringLiteral("Málaga - Córdoba"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtPar2")->text(),
                 QStringLiteral("Alavés ? Eibar"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar3")->text(), QString());
        // Cancelling the dialog changes nothing.
        QTest::mouseClick(child<ClickableLabel>(w.principal.get(), "Label118"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 QStringLiteral("Málaga - Córdoba"));
    }

    void settingsSaveTwelveLinesAndTheFontTakesEffect() {
        writeTextLines(camino() / "config.txt", {"147", "365", "01/01/2000", "Courier New"});
        writeJornada(camino(), {"01", "2016/2017"});
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTRY_COMPARE(Dialogs::script().shown.size(), 1); // settings incomplete
        const char* fields[] = {"edtRecaudacion", "edtPrecioApuesta", "edtPorPremio15",
                                "edtPorPremio14", "edtPorPremio13",   "edtPorPremio12",
                                "edtPorPremio11", "edtPorPremio10"};
        const char* values[] = {"11000000", "0,5", "0,10", "0,12", "0,08", "0,08", "0,08", "0,09"};
        for (int i = 0; i < 8; ++i) {
            auto* e = child<QLineEdit>(w.settings, fields[i]);
            e->clear();
            QTest::keyClicks(e, values[i]);
        }
        QVERIFY(!w.principal->settings().incomplete());
        QTest::keyClicks(child<QLineEdit>(w.settings, "edtServidorWeb"), "127.0.0.1:8080");

        Dialogs::script().fonts << "DejaVu Sans Mono";
        QTest::mouseClick(child<QPushButton>(w.settings, "Button1"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(w.settings, "lbTipoLetra")->text(),
                 QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(w.principal->ColumnFontName, QStringLiteral("DejaVu Sans Mono"));
        // Until it is saved, the next activation of the main window restores the saved font.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w.principal.get(), &activate);
        QCOMPARE(w.principal->ColumnFontName, QStringLiteral("Courier New"));

        QTest::mouseClick(child<QPushButton>(w.settings, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(
            lines(camino() / "config.txt"),
            (std::vector<std::string>{"147", "365", "01/01/2000", "DejaVu Sans Mono", "11000000",
                                      "0,5", "0,10", "0,12", "0,08", "0,08", "0,08", "0,09"}));
        QCOMPARE(lines(camino() / "servidores.txt"),
                 (std::vector<std::string>{"", "", "127.0.0.1:8080", ""}));
        QApplication::sendEvent(w.principal.get(), &activate);
        QCOMPARE(w.principal->ColumnFontName, QStringLiteral("DejaVu Sans Mono"));
    }

    void settingsReopenWithWhatWasSaved() {
        trivenca::test::prepareUsedFolder(camino(), "Liberation Mono");
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTest::qWait(50);
        QCOMPARE(Dialogs::script().shown, QStringList{});
        QCOMPARE(child<QLineEdit>(w.settings, "edtPorPremio10")->text(), QStringLiteral("0,09"));
        QCOMPARE(child<QDateEdit>(w.settings, "DateTimePicker1")->date(), QDate(2000, 1, 1));
        QCOMPARE(child<QLabel>(w.settings, "lbTipoLetra")->text(),
                 QStringLiteral("Liberation Mono"));
    }

    void contactDetails() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        child<QAction>(w.principal.get(), "DatosContacto1")->trigger();
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QVERIFY(Dialogs::script().shown[0].contains("Correo"));
    }
};

QTEST_MAIN(TestPrincipal)
#include "test_principal.moc"
