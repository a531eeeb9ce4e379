// "Configurar Programa": the mail server settings beside the fixture servers.
#include <QDate>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "common/TextFile.h"
#include "printing/ui/TFrmCongImpresora.h"
#include "support/WindowTest.h"
#include "ui/DateFormat.h"
#include "ui/Translations.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

// m_w.settings is the settings window of the running program, and camino() is the folder the
// program reads and writes.
class TestSettingsWindow : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    QWidget* settingsWindow() { return m_w.settings; }

    // Clearing the field and then sending key clicks makes the window react to edit signals just
    // as it does when a user types.
    void type(const char* name, const QString& text) {
        auto* e = child<QLineEdit>(settingsWindow(), name);
        e->clear();
        QTest::keyClicks(e, text);
    }

    std::vector<std::string> lines(const char* file) { return readTextLines(camino() / file); }

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    // A fresh folder shows port 587 in both the field and the program's settings, no field masks
    // its text, and the password note points to a netrc file.
    void aFreshFolderOffersPort587AndNoPasswordField() {
        QCOMPARE(child<QLineEdit>(settingsWindow(), "edtPuertoCorreo")->text(),
                 QStringLiteral("587"));
        QCOMPARE(w()->settings().mail.port, 587);
        for (QLineEdit* e : settingsWindow()->findChildren<QLineEdit*>())
            QVERIFY2(e->echoMode() == QLineEdit::Normal, qPrintable(e->objectName()));
        QVERIFY(child<QLabel>(settingsWindow(), "lbClaveCorreo")->text().contains("netrc"));
    }

    // An empty money field looks empty: no grey sample that reads as a set
    // value; the usual figure is its hint.
    void emptyMoneyFieldsShowNoSample() {
        // A config file of four lines with no money values; this window is built on it, separately
        // from the program's own settings window.
        writeTextLines(camino() / "config.txt", {"147", "365", "01/01/2000", "Courier New"});
        TFrmCongImpresora fresh(camino(), w()->settings());
        for (const char* name :
             {"edtRecaudacion", "edtPrecioApuesta", "edtPorPremio15", "edtPorPremio14",
              "edtPorPremio13", "edtPorPremio12", "edtPorPremio11", "edtPorPremio10"}) {
            auto* e = child<QLineEdit>(&fresh, name);
            // Each money field is empty with no placeholder, and its tool tip gives the usual
            // value, 11000000 for the collection.
            QVERIFY2(e->text().isEmpty() && e->placeholderText().isEmpty(), name);
            QVERIFY2(e->toolTip().startsWith(QStringLiteral("Valor habitual: ")), name);
        }
        QCOMPARE(child<QLineEdit>(&fresh, "edtRecaudacion")->toolTip(),
                 QStringLiteral("Valor habitual: 11000000"));
        // the note under the mail server shows whole
        fresh.show();
        QCoreApplication::processEvents();
        auto* note = child<QLabel>(&fresh, "lbClaveCorreo");
        // The note needs at least the larger of its size hint and its height at its current width,
        // and must show exactly three lines, so two line breaks.
        const int needed = std::max(note->sizeHint().height(), note->heightForWidth(note->width()));
        QVERIFY2(note->height() >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(note->height()).arg(needed)));
        QCOMPARE(note->text().count('\n'), 2);
    }

    // Dates, numbers and the file dialog's kinds read as in Spain under a
    // bare system's C locale.
    void spanishFormatsWhateverTheSystemLocale() {
        const QLocale before;
        // The default locale is set to C before prepareApplication, which must still give Spanish
        // forms: an unpadded day and month, Spanish month names, a comma as decimal sign and
        // translated file kinds.
        QLocale::setDefault(QLocale::c());
        prepareApplication(QStringLiteral("trivenca"));
        QCOMPARE(QLocale().toString(QDate(2000, 1, 1), shortDateFormat()),
                 QStringLiteral("1/1/2000"));
        QCOMPARE(QLocale().toString(QDate(2000, 1, 1), QStringLiteral("MMMM")),
                 QStringLiteral("enero"));
        QCOMPARE(decimalSeparator(), ',');
        QFileIconProvider icons;
        QCOMPARE(icons.type(QFileInfo(m_dir->path())), QStringLiteral("Carpeta"));
        QLocale::setDefault(before);
    }

    void mailSettingsReachTheProgramAndTheirOwnFile() {
        type("edtServidorCorreo", "smtp.ejemplo.es");
        type("edtPuertoCorreo", "465");
        type("edtCuentaCorreo", "pepe@ejemplo.es");
        type("edtRemitente", "quiniela@ejemplo.es");
        type("edtFicheroCA", "/etc/ssl/mi-ca.pem");
        type("edtFicheroNetrc", "/home/pepe/.netrc-quiniela");
        // What is typed is what the optimiser mails with, saved or not.
        const MailSettings& mail = w()->settings().mail;
        // Every typed field is in the program's mail settings before any save.
        QCOMPARE(mail.server, std::string("smtp.ejemplo.es"));
        QCOMPARE(mail.port, 465);
        QCOMPARE(mail.account, std::string("pepe@ejemplo.es"));
        QCOMPARE(mail.sender, std::string("quiniela@ejemplo.es"));
        QCOMPARE(mail.caFile, std::string("/etc/ssl/mi-ca.pem"));
        QCOMPARE(mail.netrcFile, std::string("/home/pepe/.netrc-quiniela"));

        // A byte copy of config.txt taken before saving, to prove the mail save leaves that file
        // untouched.
        const std::string config = readFileBytes(camino() / "config.txt");
        QTest::mouseClick(child<QPushButton>(settingsWindow(), "BitBtn1"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown, QStringList{});
        // correo.txt holds five lines in field order; the netrc path goes to the fourth line of
        // servidores.txt instead.
        QCOMPARE(lines("correo.txt"),
                 (std::vector<std::string>{"smtp.ejemplo.es", "465", "pepe@ejemplo.es",
                                           "quiniela@ejemplo.es", "/etc/ssl/mi-ca.pem"}));
        QCOMPARE(lines("servidores.txt")[3], std::string("/home/pepe/.netrc-quiniela"));
        QCOMPARE(readFileBytes(camino() / "config.txt"), config);

        // The next start shows them again.
        stopProgram();
        // The windows are recreated on the same folder, so the values can only come from the saved
        // files.
        m_w = ui::createAppWindows(camino());
        QCOMPARE(child<QLineEdit>(settingsWindow(), "edtServidorCorreo")->text(),
                 QStringLiteral("smtp.ejemplo.es"));
        QCOMPARE(child<QLineEdit>(settingsWindow(), "edtPuertoCorreo")->text(),
                 QStringLiteral("465"));
        QCOMPARE(w()->settings().mail.sender, std::string("quiniela@ejemplo.es"));
        QCOMPARE(w()->settings().mail.netrcFile, std::string("/home/pepe/.netrc-quiniela"));
    }

    // Each row gives a field, bad text and the exact reason the refusal must quote; ports 0 and
    // 65536 sit just outside the range 1 to 65535.
    void aBadMailSettingIsNotSaved_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("port not a number")
            << "edtPuertoCorreo"
            << "abc"
            << "el puerto del servidor de correo ('abc') debe ser un número entre 1 y 65535.";
        QTest::newRow("port 0") << "edtPuertoCorreo"
                                << "0"
                                << "el puerto del servidor de correo ('0') debe ser un número "
                                   "entre 1 y 65535.";
        QTest::newRow("port too high") << "edtPuertoCorreo"
                                       << "65536"
                                       << "el puerto del servidor de correo ('65536') debe ser "
                                          "un número entre 1 y 65535.";
        QTest::newRow("server with scheme")
            << "edtServidorCorreo"
            << "smtp://smtp.ejemplo.es"
            << "el servidor de correo ('smtp://smtp.ejemplo.es') debe ser un nombre o una "
               "dirección, sin esquema ni puerto.";
        QTest::newRow("sender") << "edtRemitente"
                                << "Pepe"
                                << "la dirección del remitente ('Pepe') no es válida.";
    }

    void aBadMailSettingIsNotSaved() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        type(qPrintable(field), text);
        QTest::mouseClick(child<QPushButton>(settingsWindow(), "BitBtn1"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"No se ha guardado la configuración: " + message});
        // A refused save writes no mail file and leaves the saved label empty.
        QVERIFY(!std::filesystem::exists(camino() / "correo.txt"));
        QCOMPARE(child<QLabel>(settingsWindow(), "lbGuardado")->text(), QString());
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "test_settings_window.moc"
