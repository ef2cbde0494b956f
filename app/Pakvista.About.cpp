#include "Pakvista.About.h"

#include "Pakvista.Assets.h"
#include "Pakvista.MainForm.h"
#include "Tesk.ArrayHelpers.h"
#include "Tesk.Shell.h"

#include <QSettings>

TAbout *About = nullptr;

namespace {

constexpr int32_t ClientWidth = 434, ClientHeight = 441;
constexpr int32_t LabelLeft = 40, LabelWidth = 359;
constexpr int32_t LinkTop = 291, LinkWidth = 50, LinkHeight = 45;

} // namespace

const TAboutSettings &AboutSettings()
{
    static const TAboutSettings Settings = [] {
        QSettings File(QStringLiteral(":/assets/about.ini"), QSettings::IniFormat);
        auto Read = [&](const char *Key) { return File.value(QLatin1String(Key)).toString(); };
        return TAboutSettings{Read("About/Notice"),  Read("About/Credit"), Read("Links/Email"),  Read("Links/Website"),
                              Read("Links/YouTube"), Read("Links/X"),      Read("Links/GitHub"), Read("Links/Threads")};
    }();
    return Settings;
}

TAbout::TAbout(TComponent *AOwner) : FXForm(AOwner)
{
    CreateParts();
    OnCreate = [this](TForm *Sender) { FormCreate(Sender); };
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
    const TLine Lines[] = {
        {&TAbout::Label1, 32, 73, QStringLiteral("Pakvista"), "Segoe UI", 27, true},
        {&TAbout::Label2, 127, 25, AboutSettings().Notice, "Segoe UI", 19, false},
        {&TAbout::Label3, 158, 25, QStringLiteral("Version 1.1.0"), "Segoe UI", 16, false},
        {&TAbout::Label4, 204, 25, AboutSettings().Credit, "Segoe UI", 19, false},
        {&TAbout::Label5, 260, 25, QStringLiteral("Find me on"), "Segoe UI Semibold", 19, false},
    };
    for (const TLine &Line : Lines) {
        auto *Label = new TLabel(this, ClientArea());
        this->*Line.Label = Label;
        Label->SetAutoSize(false);
        Label->CenterText = true;
        Label->SetWordWrap(Line.WordWrap);
        Label->SetFont(FontOf(Line.Face, Line.Pixels));
        Label->SetCaption(Line.Text);
        Label->setGeometry(LabelLeft, Line.Top, LabelWidth, Line.Height);
        Label->SetAnchors(akLeft | akTop | akRight);
    }

    struct TLink
    {
        CButton *TAbout::*Button;
        const char *Hint;
        const char *Picture;
    };
    static const TLink Links[] = {
        {&TAbout::CButton2, "Email", "link-email.png"},    {&TAbout::CButton3, "Website", "link-website.png"},
        {&TAbout::CButton4, "YouTube", "link-video.png"},  {&TAbout::CButton5, "X (Twitter)", "link-x.png"},
        {&TAbout::CButton6, "GitHub", "link-code.png"},    {&TAbout::CButton7, "Threads", "link-threads.png"},
    };
    int32_t Left = 59;
    for (const TLink &Link : Links) {
        CButton *Button = StandardButton(this, ClientArea(), QString(), LinkWidth, LinkHeight);
        this->*Link.Button = Button;
        Button->move(Left, LinkTop);
        Button->SetBPicture(LoadAssetPicture(QLatin1String(Link.Picture)));
        Button->SetFlatButton(true);
        Button->UnderLine().SetEnable(false);
        Button->SetHint(QLatin1String(Link.Hint));
        Button->setCursor(Qt::PointingHandCursor);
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
    const QString Key = Sender->Hint().toLower();
    QString Media;
    const TAboutSettings &Links = AboutSettings();
    using TSwitch = TMultiSwitch<QString>;
    TSwitch::Switch(Key,
                    {TSwitch::Option(QStringLiteral("email"), [&] { Media = Links.Email; }),
                     TSwitch::Option(QStringLiteral("website"), [&] { Media = Links.Website; }),
                     TSwitch::Option(QStringLiteral("youtube"), [&] { Media = Links.YouTube; }),
                     TSwitch::Option(QStringLiteral("x (twitter)"), [&] { Media = Links.X; }),
                     TSwitch::Option(QStringLiteral("github"), [&] { Media = Links.GitHub; }),
                     TSwitch::Option(QStringLiteral("threads"), [&] { Media = Links.Threads; })},
                    [] { throw Exception(QStringLiteral("Missing social resource")); });
    RunShellTask(QStringLiteral("Unable to open the link"), QStringLiteral("%1 (%2) could not be opened").arg(Sender->Hint(), Media),
                 [&] { ShellRun(Media, true, QString(), false, QString()); });
}

void TForm1::CButton7Click(CButton *)
{
    About = new TAbout(this);
    try {
        About->ShowModal();
    } catch (...) {
        delete About;
        About = nullptr;
        throw;
    }
    delete About;
    About = nullptr;
}
