#pragma once
// The program's one modal message box, built in code when it is shown: a window in the dialog's
// colour with its title bar, a message icon, the text, and a row of buttons on a footer strip.

#include "Tesk.Visual.Button.h"
#include "Toolkit.Forms.h"
#include "Toolkit.StdCtrls.h"

#include <memory>

enum class CMessageType { ctInformation, ctError, ctCritical, ctQuestion, ctSucess, ctWarning, ctStar };

// The standard dialog button set, member i at bit i.
enum TMsgDlgBtn : uint16_t {
    mbYes = 1 << 0, mbNo = 1 << 1, mbOK = 1 << 2, mbCancel = 1 << 3, mbAbort = 1 << 4, mbRetry = 1 << 5,
    mbIgnore = 1 << 6, mbAll = 1 << 7, mbNoToAll = 1 << 8, mbYesToAll = 1 << 9, mbHelp = 1 << 10, mbClose = 1 << 11
};
using TMsgDlgButtons = uint16_t;

class CStandardIcon;
class TCheckBox;

class CDialogBox
{
public:
    CDialogBox();
    virtual ~CDialogBox();
    CDialogBox(const CDialogBox &) = delete;
    CDialogBox &operator=(const CDialogBox &) = delete;

    QString Title, Text;
    TFont TextFont;
    bool AutoTextAdjust = true;
    CButton &ButtonDesign() { return *FButtonDesign; }
    TColor FormColor = clWindow;
    TColor FooterColor() const { return FFooterColor; }
    void SetFooterColor(TColor Value);
    bool GlobalSyncTogle = false;
    bool EnableFooter = true;
    bool CustomFooterColor = false;

    void SetButtonColor(TColor AColor);
    virtual void ExecuteInherited();
    int32_t ModalExecution(bool FreeMem);
    void FreeForm();

    // The window while it is shown; tests find the open dialog through it.
    TForm *Form() const { return FForm.get(); }
    TLabel *Prompt() const { return FPrompt; }
    TLabel *Footer() const { return FFooter; }
    QPoint DialogUnits() const { return FDialogUnits; }

protected:
    std::unique_ptr<TForm> FForm;
    TLabel *FPrompt = nullptr;
    TLabel *FFooter = nullptr;
    std::unique_ptr<TForm> FDesignHost; // the design button needs a window of its own
    std::unique_ptr<CButton> FButtonDesign;
    TColor FFooterColor = 0;
    int32_t FTitlebarHeight = 0, FButtonOffset = 0, FButtonHeight = 0;
    bool PromptCreation = true, HasButtons = true;
    int32_t ExtraSpacingUnits = 0;
    QPoint FDialogUnits;
    int32_t FClientWidth = 0, FClientHeight = 0;
};

class CDialog : public CDialogBox
{
public:
    CDialog();

    CMessageType Kind = CMessageType::ctInformation;
    TMsgDlgButtons Buttons = mbOK;
    int32_t ImageHeight = 40;
    // The modal result of the button that Enter presses and the keyboard starts on, where the
    // caller chooses it (No, for a question whose Yes is hard to undo); mrNone: as the buttons
    // decide.
    int32_t DefaultResult = mrNone;
    // A check box under the text that the user ticks before the button of ConfirmResult does
    // anything: one more step, taken on purpose, for what is hard to undo. None when empty.
    // That button never answers Enter, ticked or not; Space or a click press it.
    QString ConfirmText;
    int32_t ConfirmResult = mrYes;
    TCheckBox *ConfirmBox() const { return FConfirmBox; }

    int32_t Execute();
    // Called with the window built, just before it is shown modally.
    static inline std::function<void(CDialog *)> OnShowForTesting;

private:
    void CreateButtons();
    void CreateConfirmBox();
    // The button of ConfirmResult, working only while the box is ticked.
    void ConnectConfirmBox();
    // Shortens the text shown until the window fits the screen's height.
    void FitOnScreen();
    CButton *ButtonWithResult(int32_t Result) const;
    CStandardIcon *FIcon = nullptr;
    TCheckBox *FConfirmBox = nullptr;
};

// Copies the look of one button onto another (not size, place, caption, icon or result).
void ApplyButtonDesign(CButton &Target, CButton &Source);

// Named values for the dialog's last arguments.
constexpr bool WithFooter = true, WithoutFooter = false;
constexpr int64_t ButtonColorOfPreset = -1; // a ButtonColor that leaves the buttons' colours to the preset
constexpr bool FollowGlobalSync = true, OwnPresetOnly = false;

int32_t ShowMessageDialog(const QString &Title, const QString &Text, CMessageType Kind, TMsgDlgButtons Buttons,
                          CButtonPreset Preset = CButtonPreset::cbprCustom, TColor FormColor = clWindow,
                          bool EnableFooter = WithFooter, int64_t ButtonColor = ButtonColorOfPreset,
                          bool GlobalSync = OwnPresetOnly, int32_t DefaultResult = mrNone,
                          const QString &ConfirmText = QString());
