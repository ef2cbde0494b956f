/*
 * Builds the About dialog in code: five centred labels, a row of six flat link buttons laid out
 * from the AboutLinks table, and a Close button. The constructor makes every control through
 * CreateParts and only then runs FormCreate, which installs the theme handler. The notice, the
 * credit and every link address come from AboutSettings. All six link buttons share CButton2Click,
 * which finds the sender's row by its hint and opens that row's address through the shell.
 */
#include "Pakvista.About.h"

#include "Pakvista.Assets.h"
#include "Pakvista.Looks.h"
#include "Pakvista.MainForm.h"
#include "Tesk.Shell.h"

#include <QSettings>

#include <algorithm>

// Starts as null; nothing in this file assigns it.
TAbout *About = nullptr;

namespace {

constexpr int32_t ClientWidth = 434, ClientHeight = 441;
constexpr int32_t LabelLeft = 40, LabelWidth = 359;
// CreateParts places the buttons 56 px apart from x 59, at 59, 115, 171, 227, 283 and 339, so the
// last ends at 389 of the 434-px-wide client area.
constexpr int32_t LinkTop = 291, LinkWidth = 50, LinkHeight = 45;

// The link buttons from left to right: where each stands, what its hint says, its picture and
// the address it opens. A click looks its address up by the button's hint in lower case, the
// link's key ("email", "x (twitter)"), so the hint decides what opens.
struct TAboutLink
{
    // Member pointer through which CreateParts stores each new button in its own field of the
    // form.
    CButton *TAbout::*Button;
    const char *Hint;
    const char *Picture;
    // Member pointer through which CButton2Click reads this row's address from the settings.
    QString TAboutSettings::*Address;
};
const TAboutLink AboutLinks[] = {
    {&TAbout::CButton2, "Email", "link-email.png", &TAboutSettings::Email},
    {&TAbout::CButton3, "Website", "link-website.png", &TAboutSettings::Website},
    {&TAbout::CButton4, "YouTube", "link-video.png", &TAboutSettings::YouTube},
    {&TAbout::CButton5, "X (Twitter)", "link-x.png", &TAboutSettings::X},
    {&TAbout::CButton6, "GitHub", "link-code.png", &TAboutSettings::GitHub},
    {&TAbout::CButton7, "Threads", "link-threads.png", &TAboutSettings::Threads},
};

} // namespace

// The settings are built once, on the first call, as a function-local static (initialised
// thread-safely by C++), and later calls return the same object. A key missing from the file reads
// as an empty string, which CButton2Click refuses as a missing link.
const TAboutSettings &AboutSettings()
{
    static const TAboutSettings Settings = [] {
        QSettings File(QStringLiteral(":/assets/about.ini"), QSettings::IniFormat);
        auto Read = [&](const char *Key) { return File.value(QLatin1String(Key)).toString(); };
        // The braces must follow the field order of TAboutSettings: Notice and Credit, then the
        // six links.
        return TAboutSettings{Read("About/Notice"),  Read("About/Credit"), Read("Links/Email"),  Read("Links/Website"),
                              Read("Links/YouTube"), Read("Links/X"),      Read("Links/GitHub"), Read("Links/Threads")};
    }();
    return Settings;
}

TAbout::TAbout(TComponent *AOwner) : FXForm(AOwner)
{
    CreateParts();
    OnCreate = [this](TForm *Sender) { FormCreate(Sender); };
    // The create handler is fired by hand, once every control exists.
    OnCreate(this);
}

void TAbout::CreateParts()
{
    Name = QStringLiteral("About");
    SetCaption(QStringLiteral("About "));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetFont(FontOf("Segoe UI", 12));
    SetClientSize(ClientWidth, ClientHeight);
    setWindowIcon(ProgramIcon());

    struct TLine
    {
        TLabel *TAbout::*Label;
        int32_t Top, Height;
        QString Text;
        const char *Face;
        int32_t Pixels;
        bool WordWrap;
    };
    // Every label spans x 40 to 399. Only the title wraps, inside its 73-px-high box. The version
    // text is joined to its literal at compile time.
    const TLine Lines[] = {
        {&TAbout::Label1, 32, 73, QStringLiteral("Pakvista"), "Segoe UI", 27, true},
        {&TAbout::Label2, 127, 25, AboutSettings().Notice, "Segoe UI", 19, false},
        {&TAbout::Label3, 158, 25, QStringLiteral("Version " PAKVISTA_VERSION), "Segoe UI", 16, false},
        {&TAbout::Label4, 204, 25, AboutSettings().Credit, "Segoe UI", 19, false},
        {&TAbout::Label5, 260, 25, QStringLiteral("Find me on"), "Segoe UI Semibold", 19, false},
    };
    for (const TLine &Line : Lines) {
        auto *Label = new TLabel(this, ClientArea());
        // Stores the new label in its named field through the member pointer.
        this->*Line.Label = Label;
        Label->SetAutoSize(false);
        Label->CenterText = true;
        Label->SetWordWrap(Line.WordWrap);
        Label->SetFont(FontOf(Line.Face, Line.Pixels));
        Label->SetCaption(Line.Text);
        Label->setGeometry(LabelLeft, Line.Top, LabelWidth, Line.Height);
        // With left and right anchors, the label stretches with the window's width.
        Label->SetAnchors(akLeft | akTop | akRight);
    }

    int32_t Left = 59;
    for (const TAboutLink &Link : AboutLinks) {
        CButton *Button = StandardButton(this, ClientArea(), QString(), LinkWidth, LinkHeight);
        this->*Link.Button = Button;
        Button->move(Left, LinkTop);
        Button->SetBPicture(LoadAssetPicture(QLatin1String(Link.Picture)));
        Button->SetFlatButton(true);
        Button->UnderLine().SetEnable(false);
        Button->SetHint(QLatin1String(Link.Hint));
        Button->setCursor(Qt::PointingHandCursor);
        // All six buttons share one handler, which tells them apart by Sender's hint.
        Button->OnClick = [this](CButton *Sender) { CButton2Click(Sender); };
        Left += 56;
    }

    CButton1 = StandardButton(this, ClientArea(), QStringLiteral("Close"), 169, 40);
    CButton1->move(144, 385);
    CButton1->SetButtonIcon(CButtonIcon::cicSegoeFluent);
    CButton1->SetBSegoeIcon(QString(QChar(0xE711)));
    CButton1->UnderLine().SetEnable(true);
    CButton1->ModalResult = mrClose;
    CButton1->Cancel = true;

    // Centred over the window that owns it.
    CenterOn(dynamic_cast<QWidget *>(this->Owner()));
}

void TAbout::FormCreate(TForm *)
{
    OnThemeChange = [this](FXForm *Sender, FXThemeType Change, bool Dark, TColor Accent) { FormThemeChange(Sender, Change, Dark, Accent); };
}

// Only labels that are direct children of the client area change. Each keeps its face and size and
// takes the form's current font colour. The buttons are left as they are.
void TAbout::FormThemeChange(FXForm *, FXThemeType, bool, TColor)
{
    for (QObject *Child : ClientArea()->children())
        if (auto *Label = dynamic_cast<TLabel *>(Child)) {
            TFont Themed = Label->Font();
            Themed.Color = Font().Color;
            Label->SetFont(Themed);
        }
}

void TAbout::CButton2Click(CButton *Sender)
{
    // Both sides are lowered before comparing. A hint of "Website" becomes "website", matches the
    // second row, and reads AboutSettings().Website. With no matching row, or an empty address,
    // the click throws Exception and opens nothing.
    const QString Key = Sender->Hint().toLower();
    const TAboutLink *Link = std::find_if(std::begin(AboutLinks), std::end(AboutLinks), [&](const TAboutLink &Row) {
        return QLatin1String(Row.Hint).toString().toLower() == Key;
    });
    const QString Media = Link != std::end(AboutLinks) ? AboutSettings().*Link->Address : QString();
    if (Media.isEmpty())
        throw Exception(QStringLiteral("Missing social resource"));
    // The failure message names the hint and the address, for example "Website (…) could not be
    // opened".
    RunShellTask(QStringLiteral("Unable to open the link"), QStringLiteral("%1 (%2) could not be opened").arg(Sender->Hint(), Media),
                 [&] { ShellRun(Media, ShowTheWindow, QString(), AsTheUser, QString()); });
}
