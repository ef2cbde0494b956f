#pragma once
// The About window: the program's name and version, and six buttons that open the project's
// addresses (mail, web site, videos, news, source, community).

#include "Lumo.Forms.h"
#include "Tesk.Visual.Button.h"
#include "Toolkit.StdCtrls.h"

// Where the six buttons lead, and the two free lines of the window; read from the settings
// built into the program (assets/about.ini).
struct TAboutSettings
{
    QString Notice, Credit;
    QString Email, Website, YouTube, X, GitHub, Threads;
};
const TAboutSettings &AboutSettings();

class TAbout : public FXForm
{
public:
    explicit TAbout(TComponent *AOwner);

    TLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    CButton *CButton2, *CButton3, *CButton4, *CButton5, *CButton6, *CButton7; // the links
    CButton *CButton1;                                                        // "Close"

    void FormCreate(TForm *Sender);
    void FormThemeChange(FXForm *Sender, FXThemeType ThemeChange, bool DarkTheme, TColor Accent);
    void CButton2Click(CButton *Sender);

    QString ClassName() const override { return QStringLiteral("TAbout"); }

private:
    void CreateParts();
};

// The About window while it is shown.
extern TAbout *About;
