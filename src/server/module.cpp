#include "server/module.h"

#include <exception>
#include <initializer_list>
#include <utility>

#include "codec/utf8.h"
#include "editors/uedit.h"
#include "forms/event_dispatch.h"

namespace lumo::server {

Module::Module(ModuleServices services) : services_(std::move(services)) {}

Module::~Module() {
    frmLtedit.reset();
    frmFonts.reset();
    hostDoc.reset();
    hostApp.reset();
    curEnt.reset();
}

bool Module::ConnectHost() {
    host::DispatchPtr running;
    try {
        running = services_.hostLocator ? services_.hostLocator->FindRunningHost() : nullptr;
        if (running && !host::IAcadApplication::Offers(*running)) running.reset();
    } catch (const host::AutomationError&) {
        running.reset();
    }
    if (!running) {
        if (services_.messageBoxes) {
            services_.messageBoxes->Show(forms::MessageRequest{std::u16string(kCantGetHost), std::u16string(forms::kAppTitle)});
        }
        return false;
    }
    hostApp = host::IAcadApplication(std::move(running));
    // Not guarded: a host that cannot name its active document fails the command.
    hostDoc = hostApp.ActiveDocument();
    if (!frmFonts) {
        frmFonts = std::make_unique<TfrmFonts>(services_.dataFolder ? services_.dataFolder() : std::filesystem::path{},
                                               services_.fontFiles ? *services_.fontFiles : storage::DiskFiles());
    }
    return true;
}

// The automation boundary of a command: nothing escapes it but a test backend's pass-through
// error (a scripted user at fault), which the window framework lets through for the same
// reason. A host call that failed keeps its HRESULT; anything else is E_UNEXPECTED.
template <typename Body>
CommandResult Module::RunCommand(Body&& body) {
    try {
        if (!ConnectHost()) return {};
        body();
        return {};
    } catch (const forms::PassThroughError&) {
        throw;
    } catch (const host::AutomationError& e) {
        return {e.code() < 0 ? e.code() : host::hr::kFail, e.message()};
    } catch (const std::exception& e) {
        return {host::hr::kUnexpected, Utf8ToUtf16(e.what()).value_or(u"Unexpected error")};
    } catch (...) {
        return {host::hr::kUnexpected, u"Unexpected error"};
    }
}

namespace {

// "Asking the object for an interface": without the host's type library this means that the
// object answers the members the wrapper uses. Null stays null.
template <typename T>
T AskFor(const host::HostObject& object, std::initializer_list<std::u16string_view> members) {
    if (object) {
        for (const auto member : members) {
            if (!object.object()->HasMember(member)) throw host::AutomationError(host::hr::kNoInterface, u"No such interface supported");
        }
    }
    return T(object.object());
}

host::IAcadEntity AsEntity(const host::IAcadEntity& object) {
    return AskFor<host::IAcadEntity>(object, {u"Handle", u"EntityName", u"Update"});
}

template <typename T>
T AsText(const host::IAcadEntity& object) {
    return AskFor<T>(object, {u"TextString", u"StyleName", u"Height", u"InsertionPoint"});
}

// The file name of a font file string as the host gives it: what follows its last folder.
std::u16string FileNameOf(std::u16string_view path) {
    const auto slash = path.find_last_of(u"\\/:");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Frees the editor in an instance variable when the command ends, however it ends.
template <typename Editor>
class FreeOnExit {
public:
    explicit FreeOnExit(std::unique_ptr<Editor>& variable) : variable_(variable) {}
    ~FreeOnExit() { variable_.reset(); }
    FreeOnExit(const FreeOnExit&) = delete;
    FreeOnExit& operator=(const FreeOnExit&) = delete;

private:
    std::unique_ptr<Editor>& variable_;
};

}  // namespace

editors::TfrmLtedit& Module::CreateLineEditor() {
    if (services_.forms == nullptr || services_.keyboard == nullptr) {
        throw host::AutomationError(host::hr::kFail, std::u16string(kNoWindowSystem));
    }
    if (!uedit_) {
        uedit_ = std::make_unique<editors::UeditUnit>(*services_.keyboard);
        // The hook reaches the open window through the instance variable.
        uedit_->langHook.SetNotificationHandler([this](platform::LanguageId lang) {
            if (frmLtedit) frmLtedit->LanguageChanged(lang);
        });
    }
    frmLtedit.reset();
    frmLtedit = std::make_unique<editors::TfrmLtedit>(*services_.forms, *uedit_, *frmFonts);
    return *frmLtedit;
}

void Module::LineEditorHandOver(editors::TfrmLtedit& editor, const host::IAcadEntity& entity, bool isAttr) {
    editor.iii = hostApp;
    editor.doc = hostDoc;
    editor.iiap = hostApp;
    editor.isAttr = isAttr;
    if (isAttr) {
        editor.att = AsText<host::IAcadAttributeReference>(entity);
    } else {
        editor.ttx = AsText<host::IAcadText>(entity);
    }
    const host::IAcadText& text = editor.CurrentEntity();
    editor.eehandle = text.Handle();
    const std::u16string styleName = text.StyleName();
    editor.styles = hostDoc.TextStyles();
    editor.cstyle = editor.styles.Item(styleName);
    editor.cfont = editor.cstyle.FontFile();
    frmFonts->SetFntType(editor.cfont);
    oldFntType = frmFonts->cStType;
    editor.cStType = frmFonts->cStType;
    frmFonts->cStBack = editor.cstyle.TextGenerationFlag() == 2;
    editor.cStBack = frmFonts->cStBack;
    editor.form().SetCaption(u"Zovrin Line editor, Style: " + styleName + u"; Font:" + FileNameOf(editor.cfont));
}

void Module::RecordChangedFontType() {
    if (frmFonts->cStType != oldFntType) frmFonts->changefnt(frmFonts->cStFont, frmFonts->cStType);
}

CommandResult Module::Newtext(std::u16string_view ent) {
    return RunCommand([&] {
        const host::IAcadEntity object = hostDoc.HandleToObject(std::u16string(ent));
        FreeOnExit<editors::TfrmLtedit> freeEditor(frmLtedit);
        editors::TfrmLtedit& editor = CreateLineEditor();
        curEnt = AsEntity(object);
        LineEditorHandOver(editor, object, false);
        editor.oldstr.clear();
        editor.Edit1->Clear();
        editor.ChangeEd();
        if (editor.ShowModal() == forms::ModalResult::Cancel) {
            // The current line (the text of `ent`, or the last copy made by Next Line) is emptied;
            // the lines above it keep their text. Updated, so the drawing stops showing what was typed.
            const host::IAcadText& current = editor.CurrentEntity();
            current.TextString(std::u16string());
            current.Update();
        }
        RecordChangedFontType();
    });
}

void Module::EditLine(bool isAttr) {
    FreeOnExit<editors::TfrmLtedit> freeEditor(frmLtedit);
    editors::TfrmLtedit& editor = CreateLineEditor();
    LineEditorHandOver(editor, curEnt, isAttr);
    // Placing the text must not write it back into the entity.
    editor.Edit1->OnChange = nullptr;
    editor.oldstr = editor.CurrentEntity().TextString();
    editor.Edit1->SetText(frmFonts->AcadToEditWin(editor.oldstr));
    editor.ChangeEd();
    if (editor.ShowModal() == forms::ModalResult::Cancel) {
        // Cancel undoes only the line being edited. Without Next Line that is the picked entity,
        // which gets its stored string back exactly. After Next Line the lines above are
        // complete and the current line is a copy the editor made: it is emptied, as Newtext's
        // Cancel empties its line, rather than given the original text again. Updated, so the
        // drawing shows the restored text rather than the edits.
        const host::IAcadText& current = editor.CurrentEntity();
        current.TextString(editor.NextLineDone() ? std::u16string() : editor.oldstr);
        current.Update();
    }
    RecordChangedFontType();
    hostDoc.reset();
    hostApp.reset();
}

CommandResult Module::Edit() {
    return RunCommand([&] {
        const std::int32_t mode = hostDoc.GetVariable(u"USERI1").AsInt();
        host::IAcadEntity object;
        // Guarded steps: a failure ends the command silently.
        try {
            if (mode == 1) {
                object = hostDoc.HandleToObject(hostDoc.GetVariable(u"USERS1").AsString());
            } else {
                const host::IAcadUtility utility = hostDoc.Utility();
                const host::Pick pick = mode == 0 ? utility.GetEntity(std::u16string(kSelectTextPrompt))
                                                  : utility.GetSubEntity(std::u16string(kSelectAttributePrompt));
                if (!pick.entity) {
                    utility.Prompt(std::u16string(kNothingSelected));
                    return;
                }
                object = pick.entity;
            }
        } catch (const host::AutomationError&) {
            return;
        }
        curEnt = AsEntity(object);  // not guarded
        std::u16string className;
        try {
            className = curEnt.EntityName();
        } catch (const host::AutomationError&) {
            return;
        }
        if (mode != 0 && mode != 1 && className != u"AcDbAttribute") {
            hostDoc.Utility().Prompt(std::u16string(kNotAttribute));
            return;
        }
        if (className == u"AcDbText" || className == u"AcDbAttribute") {
            EditLine(className == u"AcDbAttribute");
        } else if (className == u"AcDbBlockReference") {
            // The attribute editor (frmGrid) comes with its own unit; what precedes it is here.
            const host::IAcadBlockReference binsert(curEnt.object());
            if (!binsert.HasAttributes()) {
                if (services_.messageBoxes) {
                    services_.messageBoxes->Show(forms::MessageRequest{std::u16string(kBlockWithoutAttributes),
                                                                       std::u16string(forms::kAppTitle), forms::MsgButtons::Ok,
                                                                       forms::MsgIcon::Warning});
                }
                return;
            }
        } else if (className == u"AcDbMText") {
            // The multiline editor (frmmtext) comes with its own unit.
        } else {
            hostDoc.Utility().Prompt(std::u16string(kNotAnnotation));
        }
    });
}

// Mtext and Replace come with their editors (the multiline and the find-and-replace editor).
CommandResult Module::Mtext() {
    return RunCommand([] {});
}

CommandResult Module::Replace() {
    return RunCommand([] {});
}

}  // namespace lumo::server
