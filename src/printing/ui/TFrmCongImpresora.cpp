/*
 * Builds the modal "Configurar Programa" dialog, which edits three stores kept under the folder
 * `camino`: the programme settings, the fixture servers and the mail settings. The constructor
 * lays out the fields and FormCreate fills them from the stores. Only after that are every line
 * edit's textChanged and the date's dateChanged connected to fieldsToSettings, so from then on
 * each keystroke is copied at once into the ProgramSettings the caller owns through m_settings.
 * Guardar (BitBtn1Click) copies the fields once more, checks the money figures, the mail port and
 * the mail settings, and then writes all three stores. The fixture server fields are read only
 * when saving, apart from the netrc path, which is also mirrored into mail.netrcFile.
 */
#include "printing/ui/TFrmCongImpresora.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/TextFile.h"
#include "ui/DateFormat.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {
// Makes a line edit with no parent and the given object name and grey hint. It gets its parent
// once it is added to a layout that is installed on a widget, so the caller never deletes it.
QLineEdit* field(const char* name, const QString& placeholder = {}) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setPlaceholderText(placeholder);
    return e;
}

// Copies the date component by component. A Date whose parts do not form a real day gives an
// invalid QDate.
QDate toQDate(const Date& d) {
    return QDate(d.year, d.month, d.day);
}
} // namespace

TFrmCongImpresora::TFrmCongImpresora(const std::filesystem::path& camino, ProgramSettings& settings,
                                     QWidget* parent)
    : QDialog(parent), m_camino(camino), m_settings(settings) {
    setObjectName("FrmCongImpresora");
    setWindowTitle(QStringLiteral("Configurar Programa"));
    setModal(true);

    auto* printer = new QGroupBox(QStringLiteral("Impresora"));
    auto* printerForm = new QGridLayout(printer);
    // Left (Edit1) and top (Edit2) margins in millimetres. The dialog keeps them as the typed text
    // and never parses them.
    Edit1 = field("Edit1");
    Edit2 = field("Edit2");
    printerForm->addWidget(new QLabel(QStringLiteral("Margen Izquierdo:")), 0, 0);
    printerForm->addWidget(Edit1, 0, 1);
    printerForm->addWidget(new QLabel(QStringLiteral("mm")), 0, 2);
    printerForm->addWidget(new QLabel(QStringLiteral("Margen Superior:")), 1, 0);
    printerForm->addWidget(Edit2, 1, 1);
    printerForm->addWidget(new QLabel(QStringLiteral("mm")), 1, 2);

    auto* stats = new QGroupBox(QStringLiteral("Estadística"));
    auto* statsForm = new QVBoxLayout(stats);
    statsForm->addWidget(
        new QLabel(QStringLiteral("Fecha a partir de la cual se va a dar la estadística")));
    auto* dateRow = new QHBoxLayout;
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setObjectName("DateTimePicker1");
    // The date is shown in shortDateFormat. fieldsToSettings stores it back through
    // formatShortDate, and FormCreate reads it with parseShortDate.
    DateTimePicker1->setDisplayFormat(shortDateFormat());
    DateTimePicker1->setCalendarPopup(true);
    dateRow->addWidget(new QLabel(QStringLiteral("Desde Fecha:")));
    dateRow->addWidget(DateTimePicker1);
    statsForm->addLayout(dateRow);

    auto* font = new QGroupBox(QStringLiteral("Tipo letra Monoespacio"));
    auto* fontRow = new QHBoxLayout(font);
    lbTipoLetra = new QLabel(QStringLiteral("Ninguna"));
    lbTipoLetra->setObjectName("lbTipoLetra");
    // Opens the font chooser through Button1Click. The label keeps the text "Ninguna" until
    // FormCreate shows the stored font name.
    auto* fontButton = new QPushButton(QStringLiteral("X"));
    fontButton->setObjectName("Button1");
    fontButton->setFixedWidth(28);
    connect(fontButton, &QPushButton::clicked, this, &TFrmCongImpresora::Button1Click);
    fontRow->addWidget(lbTipoLetra, 1);
    fontRow->addWidget(fontButton);

    auto* prizes = new QGroupBox(QStringLiteral("% destinado a Premios"));
    auto* prizeForm = new QFormLayout(prizes);
    // A grey sample in an empty money field reads as a value that is set;
    // the usual figure is offered as a hint instead.
    const auto moneyField = [](const char* name, const char* usual) {
        QLineEdit* e = field(name);
        e->setToolTip(QStringLiteral("Valor habitual: ") + QString::fromUtf8(usual));
        return e;
    };
    // Each money field shows its usual figure only as a tooltip, written with a decimal comma as
    // the player types it, for example "0,5" for the bet price.
    edtRecaudacion = moneyField("edtRecaudacion", "11000000");
    edtPrecioApuesta = moneyField("edtPrecioApuesta", "0,5");
    edtPorPremio15 = moneyField("edtPorPremio15", "0,10");
    edtPorPremio14 = moneyField("edtPorPremio14", "0,12");
    edtPorPremio13 = moneyField("edtPorPremio13", "0,08");
    edtPorPremio12 = moneyField("edtPorPremio12", "0,08");
    edtPorPremio11 = moneyField("edtPorPremio11", "0,08");
    edtPorPremio10 = moneyField("edtPorPremio10", "0,09");
    prizeForm->addRow(QStringLiteral("Recaudación:"), edtRecaudacion);
    prizeForm->addRow(QStringLiteral("Importe Apuesta:"), edtPrecioApuesta);
    prizeForm->addRow(new QLabel(QStringLiteral("Los porcentajes en tantos por 1")));
    prizeForm->addRow(QStringLiteral("Para el 15:"), edtPorPremio15);
    prizeForm->addRow(QStringLiteral("Para el 14:"), edtPorPremio14);
    prizeForm->addRow(QStringLiteral("Para el 13:"), edtPorPremio13);
    prizeForm->addRow(QStringLiteral("Para el 12:"), edtPorPremio12);
    prizeForm->addRow(QStringLiteral("Para el 11:"), edtPorPremio11);
    prizeForm->addRow(QStringLiteral("Para el 10:"), edtPorPremio10);

    auto* servers = new QGroupBox(QStringLiteral("Servidores de partidos"));
    auto* serverForm = new QFormLayout(servers);
    // The placeholders show the expected shape, a host with an optional port. They are hints only
    // and are never stored.
    edtServidorFtp = field("edtServidorFtp", "servidor[:puerto]");
    edtCarpetaFtp = field("edtCarpetaFtp", "/carpeta");
    edtServidorWeb = field("edtServidorWeb", "servidor[:puerto]");
    edtFicheroNetrc = field("edtFicheroNetrc", "~/.netrc");
    serverForm->addRow(QStringLiteral("Servidor FTP:"), edtServidorFtp);
    serverForm->addRow(QStringLiteral("Carpeta FTP:"), edtCarpetaFtp);
    serverForm->addRow(QStringLiteral("Servidor web:"), edtServidorWeb);
    serverForm->addRow(QStringLiteral("Fichero netrc:"), edtFicheroNetrc);
    auto* note = new QLabel(QStringLiteral("Usuario y contraseña se leen del fichero netrc; "
                                           "el programa no los guarda."));
    note->setWordWrap(true);
    serverForm->addRow(note);

    auto* mail = new QGroupBox(QStringLiteral("Servidor de correo"));
    auto* mailForm = new QFormLayout(mail);
    edtServidorCorreo = field("edtServidorCorreo", "smtp.ejemplo.es");
    // The placeholder 587 is a hint only. An empty port field is reported when saving by
    // mailPortProblem, not filled in.
    edtPuertoCorreo = field("edtPuertoCorreo", "587");
    edtCuentaCorreo = field("edtCuentaCorreo");
    edtRemitente = field("edtRemitente", "la cuenta");
    edtFicheroCA = field("edtFicheroCA", "los del sistema");
    mailForm->addRow(QStringLiteral("Servidor:"), edtServidorCorreo);
    mailForm->addRow(QStringLiteral("Puerto:"), edtPuertoCorreo);
    mailForm->addRow(QStringLiteral("Cuenta:"), edtCuentaCorreo);
    mailForm->addRow(QStringLiteral("Remitente:"), edtRemitente);
    mailForm->addRow(QStringLiteral("Certificados:"), edtFicheroCA);
    // broken by hand: a wrapped label in a form row is given the height of
    // fewer lines than it wraps to
    auto* mailNote = new QLabel(QStringLiteral("La contraseña se lee del fichero netrc, en la "
                                               "línea\nmachine servidor login cuenta password "
                                               "...;\nel programa no la guarda."));
    mailNote->setObjectName("lbClaveCorreo");
    mailForm->addRow(mailNote);

    auto* save = new QPushButton(QStringLiteral("Guardar"));
    save->setObjectName("BitBtn1");
    auto* leave = new QPushButton(QStringLiteral("Salir"));
    leave->setObjectName("BitBtn2");
    connect(save, &QPushButton::clicked, this, &TFrmCongImpresora::BitBtn1Click);
    connect(leave, &QPushButton::clicked, this, &TFrmCongImpresora::BitBtn2Click);

    // Column 0 holds printer, statistics, font and servers. The prize group spans rows 0 to 2 of
    // column 1, the mail group sits beside the servers on row 3, and the saved note and buttons
    // fill row 4 across both columns.
    auto* grid = new QGridLayout(this);
    grid->addWidget(printer, 0, 0);
    grid->addWidget(stats, 1, 0);
    grid->addWidget(font, 2, 0);
    grid->addWidget(servers, 3, 0);
    grid->addWidget(prizes, 0, 1, 3, 1);
    grid->addWidget(mail, 3, 1);
    auto* buttons = new QHBoxLayout;
    lbGuardado = new QLabel;
    lbGuardado->setObjectName("lbGuardado");
    buttons->addWidget(lbGuardado);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(leave);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // Filling the fields must come before the connections below. Otherwise the first setText
    // (Edit1) would run fieldsToSettings while Edit2 and the rest are still empty, and it would
    // overwrite the just-read settings with empty strings.
    FormCreate();
    // findChildren searches all descendants, so every line edit under the dialog ends up mirrored.
    // textEdited fires only for the player's own typing, not for setText, so the "Configuración
    // guardada." note disappears as soon as anything is changed after a save.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        connect(e, &QLineEdit::textChanged, this, &TFrmCongImpresora::fieldsToSettings);
        connect(e, &QLineEdit::textEdited, lbGuardado, &QLabel::clear);
    }
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TFrmCongImpresora::fieldsToSettings);
}

// If the settings file cannot be read, the error is shown and the fields show whatever the
// caller's struct already held.
void TFrmCongImpresora::FormCreate() {
    try {
        m_settings = readProgramSettings(m_camino);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    Edit1->setText(qs(m_settings.leftMargin));
    Edit2->setText(qs(m_settings.topMargin));
    // Both an empty stored date and an unreadable one fall back to 1000 days before today. Only
    // the unreadable one is reported to the player.
    const Date fallback = addDays(today(), -1000);
    if (m_settings.statisticsDate.empty()) {
        DateTimePicker1->setDate(toQDate(fallback));
    } else if (const auto d = parseShortDate(m_settings.statisticsDate)) {
        DateTimePicker1->setDate(toQDate(*d));
    } else {
        Dialogs::message(this, "'" + qs(m_settings.statisticsDate) + "' no es una fecha válida");
        DateTimePicker1->setDate(toQDate(fallback));
    }
    lbTipoLetra->setText(m_settings.fontName.empty() ? QStringLiteral("Ninguna")
                                                     : qs(m_settings.fontName));
    edtRecaudacion->setText(qs(m_settings.takings));
    edtPrecioApuesta->setText(qs(m_settings.betPrice));
    edtPorPremio15->setText(qs(m_settings.share15));
    edtPorPremio14->setText(qs(m_settings.share14));
    edtPorPremio13->setText(qs(m_settings.share13));
    edtPorPremio12->setText(qs(m_settings.share12));
    edtPorPremio11->setText(qs(m_settings.share11));
    edtPorPremio10->setText(qs(m_settings.share10));

    const FixtureServers s = readFixtureServers(m_camino);
    edtServidorFtp->setText(qs(s.ftpServer));
    edtCarpetaFtp->setText(qs(s.ftpFolder));
    edtServidorWeb->setText(qs(s.webServer));
    edtFicheroNetrc->setText(qs(s.netrcFile));

    const MailSettings mail = readMailSettings(m_camino);
    edtServidorCorreo->setText(qs(mail.server));
    // The port is shown as a plain number, so a stored port of 0 shows as "0" rather than an empty
    // field.
    edtPuertoCorreo->setText(QString::number(mail.port));
    edtCuentaCorreo->setText(qs(mail.account));
    edtRemitente->setText(qs(mail.sender));
    edtFicheroCA->setText(qs(mail.caFile));
    // The mail part of the shared struct is set from the file here, so it matches the fields
    // before the player edits anything.
    m_settings.mail = mail;
}

// Rebuilds the whole mirrored struct from the fields on every change. Margins, money figures and
// the font name are stored exactly as typed, while the mail fields are trimmed. The fixture server
// fields are not stored here, except the netrc path.
void TFrmCongImpresora::fieldsToSettings() {
    m_settings.leftMargin = ss(Edit1->text());
    m_settings.topMargin = ss(Edit2->text());
    const QDate d = DateTimePicker1->date();
    m_settings.statisticsDate = formatShortDate({d.year(), d.month(), d.day()});
    m_settings.fontName = ss(lbTipoLetra->text());
    m_settings.takings = ss(edtRecaudacion->text());
    m_settings.betPrice = ss(edtPrecioApuesta->text());
    m_settings.share15 = ss(edtPorPremio15->text());
    m_settings.share14 = ss(edtPorPremio14->text());
    m_settings.share13 = ss(edtPorPremio13->text());
    m_settings.share12 = ss(edtPorPremio12->text());
    m_settings.share11 = ss(edtPorPremio11->text());
    m_settings.share10 = ss(edtPorPremio10->text());
    m_settings.mail.server = ss(edtServidorCorreo->text().trimmed());
    // A port that does not parse is mirrored as 0. Guardar checks the raw text separately, so such
    // a port is refused rather than saved as 0.
    m_settings.mail.port = parseMailPort(ss(edtPuertoCorreo->text())).value_or(0);
    m_settings.mail.account = ss(edtCuentaCorreo->text().trimmed());
    m_settings.mail.sender = ss(edtRemitente->text().trimmed());
    m_settings.mail.caFile = ss(edtFicheroCA->text().trimmed());
    m_settings.mail.netrcFile = ss(edtFicheroNetrc->text().trimmed());
}

// The chosen family is shown, mirrored and signalled at once, so the column font changes before
// anything is saved with Guardar.
void TFrmCongImpresora::Button1Click() {
    const QString family = Dialogs::chooseFont(this, lbTipoLetra->text());
    lbTipoLetra->setText(family);
    fieldsToSettings();
    emit columnFontChosen(family);
}

// Maps a money problem to its field so that Guardar can put the cursor on it. Share10, and any
// value not listed, falls through to the 10-prize field.
QLineEdit* TFrmCongImpresora::moneyEdit(MoneyField field) const {
    switch (field) {
    case MoneyField::Takings:
        return edtRecaudacion;
    case MoneyField::BetPrice:
        return edtPrecioApuesta;
    case MoneyField::Share15:
        return edtPorPremio15;
    case MoneyField::Share14:
        return edtPorPremio14;
    case MoneyField::Share13:
        return edtPorPremio13;
    case MoneyField::Share12:
        return edtPorPremio12;
    case MoneyField::Share11:
        return edtPorPremio11;
    case MoneyField::Share10:
        break;
    }
    return edtPorPremio10;
}

// The checks run in a fixed order: money figures first, then the port text, then the rest of the
// mail settings, and that last check runs only if the port passed. Each refusal shows one message
// and writes nothing.
void TFrmCongImpresora::BitBtn1Click() {
    fieldsToSettings();
    lbGuardado->clear();
    if (const auto problem = firstMoneyProblem(m_settings)) {
        Dialogs::message(this, "No se ha guardado la configuración: " + qs(problem->message));
        moneyEdit(problem->field)->setFocus();
        return;
    }
    const std::string port = ss(edtPuertoCorreo->text().trimmed());
    std::string mailProblem = mailPortProblem(port);
    if (mailProblem.empty()) mailProblem = mailSettingsProblem(m_settings.mail);
    if (!mailProblem.empty()) {
        Dialogs::message(this, "No se ha guardado la configuración: " + qs(mailProblem));
        return;
    }
    // The three stores are written in sequence. If a later write throws, the stores already
    // written stay changed, and the saved note is not shown.
    try {
        writeProgramSettings(m_camino, m_settings);
        // The braces follow the FixtureServers member order: FTP server, FTP folder, web server,
        // netrc file.
        writeFixtureServers(m_camino, {ss(edtServidorFtp->text().trimmed()),
                                       ss(edtCarpetaFtp->text().trimmed()),
                                       ss(edtServidorWeb->text().trimmed()),
                                       ss(edtFicheroNetrc->text().trimmed())});
        writeMailSettings(m_camino, m_settings.mail);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    lbGuardado->setText(QStringLiteral("Configuración guardada."));
}

// Leaving only closes the dialog. Edits already mirrored into the shared settings stay in memory
// even though they were not written.
void TFrmCongImpresora::BitBtn2Click() {
    reject();
}

} // namespace trivenca::ui
