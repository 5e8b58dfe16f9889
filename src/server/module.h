#pragma once
// The module: everything the add-in keeps between commands (host references, the font
// definitions holder, the editors' instance variables and their units' keyboard state), the
// attach to the running host, and the four commands. One object, so tests can make a fresh one;
// the DLL keeps exactly one.
//
// Each command lives in a file of its own: connect_host.cpp (ConnectHost and the error boundary
// every command runs in), newtext.cpp, edit.cpp, mtext.cpp, replace.cpp (what Replace reads
// from the drawing and writes to it in replace_texts.cpp); the line editor hand-over that
// Newtext and Edit share in line_editor_handover.cpp. A command runs its editor
// through an EditorSession (editor_session.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codec/font_type.h"
#include "fonts/TfrmFonts.h"
#include "forms/backend.h"
#include "forms/message_box.h"
#include "host/acad.h"
#include "platform/keyboard.h"
#include "server/editor_session.h"
#include "storage/settings_store.h"

namespace lumo::editors {
class TfrmEditor;
class TfrmGrid;
class TfrmLtedit;
class Tfrmmtext;
}  // namespace lumo::editors

namespace lumo::server {

// Finds the running host application: on Windows the running object table under the ProgID
// "BricscadApp.AcadApplication"; in tests a simulated host, or none.
class HostLocator {
public:
    virtual ~HostLocator() = default;
    // The running application object, or null when there is none.
    virtual host::DispatchPtr FindRunningHost() = 0;
};

// What a command returns to the automation boundary: S_OK, or a failure with its description.
struct CommandResult {
    host::HResult code = host::hr::kOk;
    std::u16string description;
    bool ok() const { return code >= 0; }
};

// The services a module works with, given by the DLL or by a test.
struct ModuleServices {
    HostLocator* hostLocator = nullptr;
    forms::MessageBoxes* messageBoxes = nullptr;
    // The user's data folder, asked for when the holder is created.
    std::function<std::filesystem::path()> dataFolder;
    // The thread's keyboard layouts, which the editors switch between Hebrew and English.
    platform::Keyboard* keyboard = nullptr;
    // The window system the editors are created in. Without it a command that needs an editor
    // window fails with kNoWindowSystem.
    forms::Backend* forms = nullptr;
    // Where the holder reads and writes its definition file; null: the disk.
    storage::FileStore* fontFiles = nullptr;
    // Makes the settings store (the registry on Windows); empty: "Settings.ini" in the data
    // folder, on the disk.
    std::function<std::unique_ptr<storage::SettingsStore>()> settings = nullptr;
    // The folder the add-in was loaded from, where the package puts the example font
    // definition file; asked for when the holder is created, which first copies that example
    // into a data folder without one. Empty: no example is given.
    std::function<std::filesystem::path()> addInFolder = nullptr;
};

inline constexpr std::u16string_view kHostProgId = u"BricscadApp.AcadApplication";
inline constexpr std::u16string_view kOurProgId = u"Lumo.Lumtext";
inline constexpr std::u16string_view kCantGetHost = u"Can't get BricsCAD oleobj";
// The error of a command that needs an editor window where there is no window system (or no
// keyboard) to show it.
inline constexpr std::u16string_view kNoWindowSystem = u"Lumo has no window system to show its editor";

// Edit's texts.
inline constexpr std::u16string_view kSelectTextPrompt = u"Select text / Block with attributes:";
inline constexpr std::u16string_view kSelectAttributePrompt = u"Select block attribute:";
inline constexpr std::u16string_view kNothingSelected = u"Nothing selected, repeat the command ";
// The host's ERRNO after a pick that found no entity ("Object selection: pick failed").
inline constexpr std::int32_t kErrnoPickFailed = 7;
inline constexpr std::u16string_view kNotAttribute = u"Entity is not Attribute";
inline constexpr std::u16string_view kNotAnnotation = u"Entity is not Annotation";
inline constexpr std::u16string_view kBlockWithoutAttributes = u"Block without Attributes.";

class Module {
public:
    explicit Module(ModuleServices services);
    ~Module();  // frees the holder, then releases hostDoc, hostApp and curEnt
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Attaches to the running host; on the first success creates the holder. False (after the
    // message box) when no host answers.
    bool ConnectHost();

    // The four commands, each behind the error boundary: S_OK when the command ends normally,
    // is abandoned, or cannot attach; an escaping error becomes its HRESULT and message. Only a
    // forms::PassThroughError (a headless test script at fault) goes on to the caller.
    CommandResult Newtext(std::u16string_view ent);
    CommandResult Edit();
    CommandResult Mtext();
    CommandResult Replace();

private:
    ModuleServices services_;
    // The editor units' keyboard state (editors::KeyboardUnit), each made with its unit's first
    // editor. Declared before the editors' instance variables so that it outlives every editor:
    // an editor removes its unit's language hook when it goes.
    std::unique_ptr<editors::KeyboardUnit> uedit_;
    std::unique_ptr<editors::KeyboardUnit> edi_;
    std::unique_ptr<editors::KeyboardUnit> uEditor_;

public:
    // ---- Module state ----
    host::IAcadApplication hostApp;
    host::IAcadDocument hostDoc;
    host::IAcadEntity curEnt;
    std::unique_ptr<TfrmFonts> frmFonts;
    fntType oldFntType = fntType::DosHebrew;
    // The type the line editor started in as a guess (editors/type_guess.h), if it did.
    std::optional<fntType> guessedFntType;
    // The line editor's instance variable: the editor a command has open, else null.
    std::unique_ptr<editors::TfrmLtedit> frmLtedit;
    // The attribute editor's.
    std::unique_ptr<editors::TfrmGrid> frmGrid;
    // The multiline editor's.
    std::unique_ptr<editors::Tfrmmtext> frmmtext;
    // The find-and-replace editor's.
    std::unique_ptr<editors::TfrmEditor> frmEditor;

    const ModuleServices& services() const { return services_; }

private:
    // Runs a command's body behind the automation boundary, after ConnectHost (connect_host.cpp).
    CommandResult RunCommand(const std::function<void()>& body);
    // The window system and keyboard an editor needs; kNoWindowSystem without them.
    forms::Backend& WindowSystem() const;
    platform::Keyboard& EditorKeyboard() const;

    // ---- The line editor (line_editor_handover.cpp), shared by Newtext and Edit ----
    // Creates the line editor in frmLtedit for the length of the session.
    EditorSession<editors::TfrmLtedit> OpenLineEditor();
    // The line editor hand-over: host fields, the current entity, its style and font, the
    // holder's font type and backward flag, the caption.
    void LineEditorHandOver(editors::TfrmLtedit& editor, const host::IAcadText& entity, bool isAttr);
    // Records the font type chosen in the line editor when it differs from oldFntType. A type
    // the editor guessed and the user left as it was is recorded only when they closed it with
    // OK: the window said it was a guess, and OK accepted the text as it read.
    void RecordChangedFontType(forms::ModalResult closedWith);
    // Records `type` for `font` in the font definition file; a file that cannot be written is
    // the script's error (E_FAIL, naming the file).
    void RecordFontType(std::u16string_view font, fntType type);

    // Creates the multiline editor in frmmtext for the length of the session, with the host
    // fields handed over (mtext.cpp).
    EditorSession<editors::Tfrmmtext> OpenMultilineEditor();

    // ---- Replace's selection, gathering and write-back around its editor (replace.cpp) ----
    void hreplace(editors::TfrmEditor& editor);

    // ---- Edit's routes (edit.cpp), chosen by the entity's class name ----
    void EditLine(bool isAttr);
    void EditBlockReference();
    void EditMultiline();
};

}  // namespace lumo::server
