// The Windows pieces of simhost.exe that the scenarios under Wine do not reach in every branch:
// the user answering message boxes of every kind (the add-in's own Yes / No / Cancel / All box
// as the headless run answers it), the user in a real form's window (keys as typed, clicks, and
// the script's faults, which the scenarios must not have), calls by name and their error
// information, the loans of the user's data folder and settings key, and the registration's care
// for a real CAD program.
// The message boxes need a display (the Windows tests run under xvfb-run). A box with neither
// icon nor a second button is the no_host scenario's.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "codec/utf8.h"
#include "forms/key_names.h"
#include "headless/scripted_message_boxes.h"

#include "simhost/scenario.h"
#include "simhost/win/borrowed_data_folder.h"
#include "simhost/win/borrowed_settings_key.h"
#include "simhost/win/com_target.h"
#include "simhost/win/editor_user.h"
#include "simhost/win/host_registration.h"
#include "simhost/win/message_box_user.h"
#include "simhost/win/simhost_class.h"
#include "win32/dispatch/dispatch_adapters.h"
#include "win32/forms/forms_win.h"
#include "win32/forms/message_boxes_win.h"
#include "win32/settings/registry_settings.h"
#include "win32/toolkit/guid_string.h"
#include "win32/toolkit/text.h"
#include "win32/toolkit/unique_any.h"
#include "win32_test_support.h"

namespace lumo::simhost::win {
namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgIcon;
using forms::MsgResult;
using win32::ComPtr;
using win32::testing::ComApartment;
using win32::testing::FakeObject;
using win32::testing::ScriptedDispatch;

// ---- The user at the message boxes ----

TEST(MessageBoxUser, AnswersEveryKindOfBoxAsScriptedAndSeesWhatItShows) {
    MessageBoxUser user(::GetCurrentThreadId(), {MsgResult::No, MsgResult::Cancel});
    EXPECT_EQ(::MessageBoxW(nullptr, L"Save the changes?\n\u05e9\u05dc\u05d5\u05dd", L"Lumo", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // Cancel is not on a Yes/No box: a person presses its first button.
    EXPECT_EQ(::MessageBoxW(nullptr, L"Go on?", L"Lumo", MB_YESNO | MB_ICONERROR | MB_TASKMODAL), IDYES);
    // The scenario's answers have run out: the first button.
    EXPECT_EQ(::MessageBoxW(nullptr, L"Replace all?", L"Lumo", MB_OKCANCEL | MB_ICONWARNING), IDOK);
    EXPECT_EQ(::MessageBoxW(nullptr, L"Done", L"Other caption", MB_OK | MB_ICONINFORMATION), IDOK);

    struct Seen {
        std::u16string text, caption;
        MsgButtons buttons;
        MsgIcon icon;
        MsgResult answer;
    };
    const Seen expected[] = {
        {u"Save the changes?\n\u05e9\u05dc\u05d5\u05dd", u"Lumo", MsgButtons::YesNoCancel, MsgIcon::Question, MsgResult::No},
        {u"Go on?", u"Lumo", MsgButtons::YesNo, MsgIcon::Error, MsgResult::Yes},
        {u"Replace all?", u"Lumo", MsgButtons::OkCancel, MsgIcon::Warning, MsgResult::Ok},
        {u"Done", u"Other caption", MsgButtons::Ok, MsgIcon::Information, MsgResult::Ok},
    };
    const auto shown = user.Shown();
    ASSERT_EQ(shown.size(), std::size(expected));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown[i].request.text == expected[i].text);
        EXPECT_TRUE(shown[i].request.caption == expected[i].caption);
        EXPECT_EQ(shown[i].request.buttons, expected[i].buttons);
        EXPECT_EQ(shown[i].request.icon, expected[i].icon);
        EXPECT_EQ(shown[i].answer, expected[i].answer);
    }
}

// The add-in's Yes / No / Cancel / All box is read as such, and every scenario answer presses
// the button the headless run's scripted boxes give, for it and for the platform's Yes / No /
// Cancel box (which has no All).
TEST(MessageBoxUser, AnswersTheAddInsBoxesAsTheHeadlessRunDoes) {
    const std::optional<MsgResult> answers[] = {MsgResult::Yes,   MsgResult::No, MsgResult::Cancel,
                                                MsgResult::All,   MsgResult::Ok,  // no OK button: the first one
                                                std::nullopt};                    // no answer left
    for (const MsgButtons buttons : {MsgButtons::YesNoCancelAll, MsgButtons::YesNoCancel}) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(::testing::Message() << "buttons " << static_cast<int>(buttons) << ", answer "
                                              << (answer ? static_cast<int>(*answer) : 0));
            const forms::MessageRequest request{
                .text = u"Replace שלום here?", .buttons = buttons, .icon = MsgIcon::Question};
            headless::ScriptedMessageBoxes scripted;
            if (answer) scripted.Answer(*answer);
            const MsgResult headlessResult = scripted.Show(request);

            MessageBoxUser user(::GetCurrentThreadId(), answer ? std::vector<MsgResult>{*answer} : std::vector<MsgResult>{});
            win32::Win32MessageBoxes boxes;
            EXPECT_EQ(boxes.Show(request), headlessResult);
            const auto shown = user.Shown();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].request.buttons, buttons);
            EXPECT_TRUE(shown[0].request.text == request.text) << Utf16ToUtf8(shown[0].request.text);
            EXPECT_TRUE(shown[0].request.caption == forms::kAppTitle) << Utf16ToUtf8(shown[0].request.caption);
            EXPECT_EQ(shown[0].request.icon, MsgIcon::Question);
            EXPECT_EQ(shown[0].answer, headlessResult);
        }
    }
}

// ---- The user in the editor windows ----

using user_actions::UserAction;

// A form made as the line editor is: a right-to-left edit line, a tool bar holding a tool button
// and a spin button, OK and Cancel. The test thread runs it modally while the user's thread
// takes the actions.
class EditorUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = backend.CreateForm({.name = u"frmLtedit", .caption = u"Line editor", .position = {40, 40}, .clientSize = {420, 110}});
        auto& bar = form->AddToolBar({.name = u"ToolBar1", .bounds = {0, 0, 420, 29}, .align = forms::Align::Top});
        auto& tb1 = form->AddToolButton({.name = u"tb1", .parent = &bar, .bounds = {0, 2, 23, 22}});
        tb1.SetCaption(u"\u00B0");
        auto& btn1 = form->AddSpinButton({.name = u"btn1", .parent = &bar, .bounds = {40, 2, 28, 22}});
        edit = &form->AddEdit({.name = u"Edit1", .bounds = {8, 34, 400, 27}});
        edit->SetRightToLeft(true);
        auto& ok = form->AddButton({.name = u"btnOk", .bounds = {8, 70, 80, 26}});
        ok.SetCaption(u"OK");
        ok.SetDefault(true);
        ok.SetModalResult(forms::ModalResult::Ok);
        auto& cancel = form->AddButton({.name = u"btnCansel", .bounds = {96, 70, 80, 26}});
        cancel.SetCaption(u"Cancel");
        cancel.SetCancel(true);
        cancel.SetModalResult(forms::ModalResult::Cancel);
        tb1.OnClick = [this] { events.push_back("tb1"); };
        btn1.OnUpClick = [this] { events.push_back("up"); };
        btn1.OnDownClick = [this] { events.push_back("down"); };
        edit->OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) {
            keys.push_back(key);
            if (shift.shift) shifted.push_back(key);
        };
        form->Loaded();
    }

    // Shows the form until the actions close it (60 s at most: the user's call limit).
    forms::ModalResult Run(std::vector<UserAction> actions, const fs::path& pictures = {}) {
        editors = std::make_unique<EditorUser>(::GetCurrentThreadId(), std::move(actions), pictures);
        MessageBoxUser user(::GetCurrentThreadId(), {}, editors.get());
        user.CallStarted(u"ShowModal");
        const forms::ModalResult result = form->ShowModal();
        user.CallEnded();
        return result;
    }

    win32::Win32FormsBackend backend;
    std::unique_ptr<forms::Form> form;
    forms::Edit* edit = nullptr;
    std::vector<std::string> events;
    std::vector<forms::KeyCode> keys;
    std::vector<forms::KeyCode> shifted;  // keys the handler saw with Shift held
    std::unique_ptr<EditorUser> editors;
};

TEST_F(EditorUserTest, TypesKeyByKeyAndClicksAsAPersonDoes) {
    const fs::path pictures = fs::temp_directory_path() / "simhost_editor_pictures";
    fs::remove_all(pictures);
    fs::create_directories(pictures);
    const auto result = Run({UserAction::Type(u"Edit1", u"\u05E9\u05DCa"), UserAction::Press({}, forms::vk::Back),
                             UserAction::ClickDown(u"btn1"), UserAction::ClickUp(u"btn1"), UserAction::Click(u"tb1"),
                             UserAction::Type({}, u"B"), UserAction::Screenshot(u"typed"), UserAction::Click(u"btnOk")},
                            pictures);
    EXPECT_EQ(result, forms::ModalResult::Ok);
    EXPECT_TRUE(editors->ScriptErrors().empty()) << ::testing::PrintToString(editors->ScriptErrors());
    // Each character once: the window's own translation of the keys makes them.
    EXPECT_TRUE(edit->Text() == u"\u05E9\u05DCB") << Utf16ToUtf8(edit->Text());
    // The spin button on the tool bar reaches the form, in the order clicked.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "tb1"}));
    // Hebrew letters, which the US layout cannot type, come as Unicode input (VK_PACKET); Latin
    // letters from their keys, a capital with Shift held down around it, which the key state shows.
    const std::vector<forms::KeyCode> typed = {forms::vk::Packet, forms::vk::Packet, 'A', forms::vk::Back, forms::vk::Shift, 'B'};
    EXPECT_EQ(keys, typed);
    EXPECT_EQ(shifted, (std::vector<forms::KeyCode>{forms::vk::Shift, 'B'}));
    // The picture of the window: a BMP file of the window's size (420 x 110 inside a frame).
    std::string bytes;
    {
        std::ifstream picture(pictures / "typed.bmp", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(picture), std::istreambuf_iterator<char>());
    }
    EXPECT_GT(bytes.size(), 54u + 420u * 110u * 3u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    fs::remove_all(pictures);
}

TEST_F(EditorUserTest, AScriptAtFaultIsReportedAndTheWindowClosed) {
    struct Case {
        const char* what;
        std::vector<UserAction> actions;
        std::string error;
        bool closeBox = true;
    };
    const Case cases[] = {
        {"no action for the window", {}, "no editor action left for it"},
        {"the window outlives the script", {UserAction::Type({}, u"x")}, "still open after the scenario's last editor action"},
        {"an unknown name", {UserAction::Click(u"btnNone"), UserAction::Click(u"btnOk")},
         "Click btnNone: the window has no control of that name; the other 1 editor action(s) dropped"},
        {"a spin button clicked as a button", {UserAction::Click(u"btn1")}, "ClickUp or ClickDown"},
        {"arrows of a button", {UserAction::ClickUp(u"btnOk")}, "no spin button"},
        {"keys into a tool button", {UserAction::Type(u"tb1", u"x")}, "takes no keys"},
        {"a selection in a button", {UserAction::Select(u"btnOk", 0, 1)}, "no edit line or memo"},
        {"a selection longer than the text", {UserAction::Select(u"Edit1", 0, 1000)}, "shorter than the selection"},
        {"a combo box item", {UserAction::ChooseItem(u"Edit1", 0)}, "ChooseItem 0 in Edit1: not yet playable under Wine"},
        {"a close box the window lacks", {UserAction::CloseBox()}, "no close box", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->SetBorderIcons({.systemMenu = c.closeBox});
        EXPECT_EQ(Run(c.actions), forms::ModalResult::Cancel);
        const auto errors = editors->ScriptErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(EditorUserTest, SelectsHoldsModifiersAndFillsTheClipboardAsAPersonDoes) {
    // A selection made with the mouse is replaced by typing; Ctrl and Shift held together are
    // in the key state the handlers read; the clipboard's text is there for the window to read.
    std::u16string pasted;
    edit->OnKeyUp = [&](forms::KeyCode& key, forms::ShiftState shift) {
        if (key == 'Q' && shift.ctrl && shift.shift) pasted = backend.clipboard().Text();
    };
    const auto result = Run({UserAction::Type(u"Edit1", u"abcd"), UserAction::Select(u"Edit1", 1, 2), UserAction::Type({}, u"X"),
                             UserAction::Clipboard(u"\u05D4\u05D3"), UserAction::Press({}, 'Q', {.shift = true, .ctrl = true}),
                             UserAction::Press({}, forms::vk::Return)});
    EXPECT_EQ(result, forms::ModalResult::Ok);
    EXPECT_TRUE(editors->ScriptErrors().empty()) << ::testing::PrintToString(editors->ScriptErrors());
    EXPECT_TRUE(edit->Text() == u"aXd") << Utf16ToUtf8(edit->Text());
    EXPECT_TRUE(pasted == u"\u05D4\u05D3") << Utf16ToUtf8(pasted);
}

TEST_F(EditorUserTest, SelectCellClicksTheCellInEitherDirectionOrSaysWhyNot) {
    // A grid below the line with more rows than it shows, so a row is scrolled into view before
    // its cell is clicked.
    form->SetClientSize({420, 200});
    auto& grid = form->AddValueGrid({.name = u"grid", .bounds = {8, 100, 404, 94}});
    grid.SetColWidths(150, 230);
    grid.SetRowHeight(18);
    for (const char16_t* key : {u"A", u"B", u"C", u"D", u"E", u"F"}) grid.InsertRow(key, u"v", true);
    for (const bool rtl : {true, false}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        grid.SetRightToLeft(rtl);
        const auto result = Run({UserAction::SelectCell(u"grid", 1, 6), UserAction::Type({}, u"\u05D4"),
                                 UserAction::SelectCell(u"grid", 0, 2), UserAction::Type({}, u"x"),
                                 UserAction::SelectCell(u"grid", 1, 1), UserAction::Type({}, rtl ? u"r" : u"l"),
                                 UserAction::Click(u"btnOk")});
        EXPECT_EQ(result, forms::ModalResult::Ok);
        EXPECT_TRUE(editors->ScriptErrors().empty()) << ::testing::PrintToString(editors->ScriptErrors());
        EXPECT_TRUE(grid.Value(6) == u"\u05D4") << Utf16ToUtf8(grid.Value(6));
        EXPECT_TRUE(grid.Key(2) == u"B") << "the names cannot be edited";
        EXPECT_TRUE(grid.Value(1) == (rtl ? u"r" : u"l")) << Utf16ToUtf8(grid.Value(1));
        EXPECT_EQ(grid.Row(), 1);
    }
    const std::pair<UserAction, std::string> faults[] = {
        {UserAction::SelectCell(u"grid", 1, 7), "SelectCell 1,7 in grid: the grid has no such cell"},
        {UserAction::SelectCell(u"grid", 2, 1), "the grid has no such cell"},
        {UserAction::SelectCell(u"Edit1", 1, 1), "the control is no name/value grid"},
        {UserAction::SelectCell(u"grid", 1, 1), "SelectCell 1,1 in grid: it is the current cell"},
    };
    for (const auto& [action, error] : faults) {
        SCOPED_TRACE(error);
        EXPECT_EQ(Run({action}), forms::ModalResult::Cancel);
        const auto errors = editors->ScriptErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(error), std::string::npos) << errors[0];
    }
}

// The system's open and save dialogs, opened by a click on a tool button and by a key, as the
// multiline editor opens them: each takes the answer that follows the action that opened it.
// The path is typed over the name the dialog shows first, Hebrew letters as Unicode input;
// afterwards the keys go to the editor's focused control again.
class FileDialogUserTest : public EditorUserTest {
protected:
    static constexpr forms::KeyCode kF2 = forms::vk::F1 + 1;

    void SetUp() override {
        EditorUserTest::SetUp();
        folder = fs::temp_directory_path() / "simhost_file_dialogs";
        fs::remove_all(folder);
        fs::create_directories(folder);
        existing = folder / L"\u05D4\u05E2\u05E8\u05D5\u05EA.txt";
        std::ofstream(existing) << "text\n";
        open = &form->AddOpenDialog(u"OpenDialog1");
        save = &form->AddSaveDialog(u"SaveDialog1");
        for (forms::FileDialog* d : {open, save}) {
            d->SetFilter(u"Text files(*.txt)|*.txt|All files|*.*");
            d->SetFileName(u"first.txt");
        }
        form->Find<forms::ToolButton>(u"tb1").OnClick = [this] { results.push_back(open->Execute() ? "open" : "open cancelled"); };
        edit->OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) {
            if (key == kF2) results.push_back(save->Execute() ? "save" : "save cancelled");
        };
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::u16string PathOf(const fs::path& p) { return win32::FromWide(p.wstring()); }

    fs::path folder;
    fs::path existing;
    forms::FileDialog* open = nullptr;
    forms::FileDialog* save = nullptr;
    std::vector<std::string> results;
};

TEST_F(FileDialogUserTest, ChoosesAndCancelsAsTheScriptAnswers) {
    const std::u16string saved = PathOf(folder / "new.txt");
    const auto result = Run({UserAction::Click(u"tb1"), UserAction::ChooseFile(PathOf(existing)), UserAction::Click(u"tb1"),
                             UserAction::CancelFile(), UserAction::Press(u"Edit1", kF2), UserAction::ChooseFile(saved),
                             // No answer follows: the dialog is cancelled and the typing goes on.
                             UserAction::Click(u"tb1"), UserAction::Type({}, u"z"), UserAction::Click(u"btnOk")});
    EXPECT_EQ(result, forms::ModalResult::Ok);
    EXPECT_TRUE(editors->ScriptErrors().empty()) << ::testing::PrintToString(editors->ScriptErrors());
    EXPECT_EQ(results, (std::vector<std::string>{"open", "open cancelled", "save", "open cancelled"}));
    EXPECT_TRUE(open->FileName() == PathOf(existing)) << Utf16ToUtf8(open->FileName());
    EXPECT_TRUE(save->FileName() == saved) << Utf16ToUtf8(save->FileName()) << ": no extension added, nothing written";
    EXPECT_FALSE(fs::exists(folder / "new.txt"));
    EXPECT_TRUE(edit->Text() == u"z") << "the focus is back in the edit line: " << Utf16ToUtf8(edit->Text());
}

TEST_F(FileDialogUserTest, AnAnswerWithoutADialogOrAPathRefusedIsAScriptError) {
    struct Case {
        const char* what;
        std::vector<UserAction> actions;
        std::string error;
    };
    const Case cases[] = {
        {"no dialog open", {UserAction::ChooseFile(u"C:\\a.txt"), UserAction::Click(u"btnOk")},
         "ChooseFile \"C:\\a.txt\": no file dialog is open; the other 1 editor action(s) dropped"},
        // The open dialog wants a file that exists: it tells so in a message box and stays open.
        {"a path the dialog refuses", {UserAction::Click(u"tb1"), UserAction::ChooseFile(PathOf(folder / "none.txt")), UserAction::Click(u"btnOk")},
         "the file dialog is still open after the answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.actions), forms::ModalResult::Cancel) << "the window closed, the dialog first";
        const auto errors = editors->ScriptErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST(EditorUser, ActionsNoWindowTookAreReported) {
    const EditorUser editors(::GetCurrentThreadId(), {UserAction::Click(u"btnOk"), UserAction::Type(u"Edit1", u"ab")}, fs::path());
    EXPECT_EQ(editors.ScriptErrors(), std::vector<std::string>{"2 editor action(s) left when the script ended, the first: Click btnOk"});
}

// ---- Calls by name ----

TEST(CallByName, PassesArgumentsInOrderAndReturnsTheFailureAsTheScriptSeesIt) {
    const ComApartment apartment;
    auto fake = std::make_shared<FakeObject>();
    std::vector<host::Variant> received;
    fake->Method(u"Newtext", [&](std::span<host::Arg> args) {
        for (const auto& a : args) received.push_back(a.value);
        return host::Variant();
    });
    fake->Method(u"Edit", [](std::span<host::Arg>) -> host::Variant { throw host::AutomationError(E_FAIL, u"No document is open"); });
    const ComPtr<IDispatch> object = win32::ComObjectFromDispatch(fake);

    const host::Variant args[] = {host::Variant(std::u16string(u"2A")), host::Variant(std::int32_t{7})};
    const CallResult ok = CallByName(*object.get(), u"newtext", args);
    EXPECT_EQ(ok.code, S_OK);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[0].AsString() == u"2A");
    EXPECT_EQ(received[1].AsInt(), 7);

    // The method's own code and description come back through the EXCEPINFO.
    const CallResult failed = CallByName(*object.get(), u"Edit", {});
    EXPECT_EQ(failed.code, E_FAIL);
    EXPECT_TRUE(failed.description == u"No document is open");

    EXPECT_EQ(CallByName(*object.get(), u"Mtext", {}).code, DISP_E_UNKNOWNNAME);
}

TEST(CallByName, ReadsTheThreadsErrorInformationWhenInvokeLeavesTheExcepinfoEmpty) {
    const ComApartment apartment;
    const auto object = ComPtr<IDispatch>::Attach(new ScriptedDispatch({L"Replace"}, [](WORD, DISPPARAMS&, VARIANT*, EXCEPINFO*) {
        ComPtr<ICreateErrorInfo> create;
        EXPECT_EQ(::CreateErrorInfo(create.put()), S_OK);
        std::wstring description = L"locked", source = L"Lumo.Lumtext";
        create->SetDescription(description.data());
        create->SetSource(source.data());
        ComPtr<IErrorInfo> info;
        EXPECT_EQ(create.QueryTo(IID_IErrorInfo, info), S_OK);
        ::SetErrorInfo(0, info.get());
        return static_cast<HRESULT>(0x80040201);
    }));
    const CallResult r = CallByName(*object.get(), u"Replace", {});
    EXPECT_EQ(r.code, static_cast<host::HResult>(0x80040201));
    EXPECT_TRUE(r.description == u"locked");
    EXPECT_TRUE(r.source == u"Lumo.Lumtext");
}

// ---- The loan of the user's data folder ----

void WriteFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(BorrowedDataFolder, LendsTheScenarioFilesAndTakesBackWhatTheFolderHoldsAtTheEnd) {
    const TempFolder scenario, home;
    const fs::path user = home.path() / "Keltor" / "Lumo" / "";  // named with a trailing separator, as the DLL names it
    WriteFile(scenario.path() / "HebFonts.txt", "[Fonts]\r\n");
    {
        const BorrowedDataFolder loan(scenario.path(), user);
        EXPECT_EQ(ReadFile(user / "HebFonts.txt"), "[Fonts]\r\n");
        WriteFile(user / "HebFonts.txt", "[Fonts]\r\nhebrew1=0\r\n");
        WriteFile(user / "other.txt", "x");
    }
    EXPECT_EQ(ReadFile(scenario.path() / "HebFonts.txt"), "[Fonts]\r\nhebrew1=0\r\n");
    EXPECT_EQ(ReadFile(scenario.path() / "other.txt"), "x");
    EXPECT_FALSE(fs::exists(home.path() / "Keltor")) << "the folders made for the loan stay behind";
}

TEST(BorrowedDataFolder, RefusesAFolderWithTheUsersFilesAndClearsOnlyWhatAnEndedRunLeft) {
    const TempFolder scenario, user;
    WriteFile(user.path() / "HebFonts.txt", "the user's own");
    EXPECT_THROW(BorrowedDataFolder(scenario.path(), user.path()), std::runtime_error);
    EXPECT_EQ(ReadFile(user.path() / "HebFonts.txt"), "the user's own");

    // With the marker the files are what a run ended by force left behind.
    WriteFile(user.path() / BorrowedDataFolder::kMarkerName, "");
    {
        const BorrowedDataFolder loan(scenario.path(), user.path());
        EXPECT_FALSE(fs::exists(user.path() / "HebFonts.txt"));
    }
    EXPECT_TRUE(fs::is_empty(user.path()));
    EXPECT_TRUE(fs::is_empty(scenario.path()));
}

// ---- The loan of the user's settings key ----

// A root of the tests' own, two keys below one that the loans make and remove.
constexpr wchar_t kTestsKey[] = L"Software\\Lumo simhost tests";
constexpr char16_t kLentRoot[] = u"Software\\Lumo simhost tests\\Keltor\\Lumo";

bool KeyExists(const wchar_t* key) {
    win32::UniqueHkey open;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, open.put()) == ERROR_SUCCESS;
}

struct TestsKeyGuard {
    TestsKeyGuard() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey); }
    ~TestsKeyGuard() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey); }
};

// The add-in reads the scenario's settings through its own store; the result reads every value
// by its kind (the marker left out); the key and the keys made above it go when the run ends.
TEST(BorrowedSettingsKey, LendsTheScenarioSettingsAndTakesTheKeyBack) {
    const TestsKeyGuard guard;
    {
        const BorrowedSettingsKey loan({{"frmmtext", {{"CheckBox1_Checked", u"TRUE"}, {"ShowCmd", 1}}}}, kLentRoot);
        win32::RegistrySettings addIn(kLentRoot);
        EXPECT_EQ(addIn.ReadBoolean("frmmtext", "CheckBox1_Checked"), true);
        EXPECT_EQ(addIn.ReadInteger("frmmtext", "ShowCmd"), 1);
        addIn.Write("frmGrid", {{"ShowCmd", 3}, {"NormPos", u"1,2,3,4"}});
        const DWORD binary = 7;
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Lumo simhost tests\\Keltor\\Lumo\\frmGrid\\inner", L"Odd", REG_BINARY, &binary,
                                    sizeof binary),
                  ERROR_SUCCESS);
        const SettingsValues expected = {
            {"frmmtext", {{"CheckBox1_Checked", u"TRUE"}, {"ShowCmd", 1}}},
            {"frmGrid", {{"ShowCmd", 3}, {"NormPos", u"1,2,3,4"}}},
            {"frmGrid\\inner", {{"Odd", u"(registry type 3)"}}},
        };
        EXPECT_EQ(loan.Read(), expected);
    }
    EXPECT_FALSE(KeyExists(kTestsKey)) << "the keys made for the loan stay behind";
}

// The user's own settings refuse the loan and stay; a key kept after a run (as --keep-settings
// or a run ended by force leaves it, with the marker) is cleared; an empty key is lent and stays.
TEST(BorrowedSettingsKey, RefusesTheUsersSettingsAndClearsOnlyWhatARunLeft) {
    const TestsKeyGuard guard;
    win32::RegistrySettings user(kLentRoot);
    user.Write("frmmtext", {{"ShowCmd", 2}});
    EXPECT_THROW(BorrowedSettingsKey({}, kLentRoot), std::runtime_error);
    EXPECT_EQ(user.ReadInteger("frmmtext", "ShowCmd"), 2);

    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestsKey);
    {
        BorrowedSettingsKey kept({{"frmmtext", {{"ShowCmd", 3}}}}, kLentRoot);
        kept.KeepAfterRun();
    }
    EXPECT_EQ(user.ReadInteger("frmmtext", "ShowCmd"), 3);
    {
        const BorrowedSettingsKey loan({}, kLentRoot);
        EXPECT_EQ(loan.Read(), SettingsValues{});
        EXPECT_EQ(user.ReadInteger("frmmtext", "ShowCmd"), std::nullopt);
    }

    win32::UniqueHkey empty;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Lumo simhost tests\\Keltor\\Lumo", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                                empty.put(), nullptr),
              ERROR_SUCCESS);
    empty.reset();
    { const BorrowedSettingsKey loan({{"frmmtext", {{"ShowCmd", 1}}}}, kLentRoot); }
    EXPECT_TRUE(KeyExists(L"Software\\Lumo simhost tests\\Keltor\\Lumo"));
    EXPECT_EQ(user.ReadInteger("frmmtext", "ShowCmd"), std::nullopt);
}

// ---- Registration ----

// Removes a key of HKEY_LOCAL_MACHINE\Software\Classes when the test ends.
struct ClassesKeyGuard {
    std::wstring key;
    ~ClassesKeyGuard() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str()); }
};

TEST(SimHostRegistration, LeavesTheProgIdOfARealCadProgramAlone) {
    const std::wstring progIdKey = L"Software\\Classes\\" + std::wstring(kHostProgId);
    win32::UniqueHkey probe;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, progIdKey.c_str(), 0, KEY_READ, probe.put()) == ERROR_SUCCESS) {
        GTEST_SKIP() << "BricscadApp.AcadApplication is registered here; this test would disturb it";
    }
    const ClassesKeyGuard guard{kHostProgId};
    const std::wstring other = L"{0A1B2C3D-0000-4000-8000-000000000001}";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, (progIdKey + L"\\CLSID").c_str(), nullptr, REG_SZ, other.c_str(),
                                static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);

    const RegistrationResult registered = RegisterSimHost(L"C:\\simhost\\simhost.exe");
    EXPECT_FALSE(registered.ok());
    EXPECT_NE(registered.problem.find(other), std::wstring::npos);
    const std::wstring classKey = L"Software\\Classes\\CLSID\\" + win32::GuidString(kSimHostClsid);
    EXPECT_NE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, classKey.c_str(), 0, KEY_READ, probe.put()), ERROR_SUCCESS) << "simhost's class was written";

    EXPECT_TRUE(UnregisterSimHost().ok());
    wchar_t value[64] = {};
    DWORD bytes = sizeof(value);
    ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, (progIdKey + L"\\CLSID").c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), other);
}

// ---- Comparing what a target cannot observe ----

TEST(CompareResults, LeavesOutOnlyTheSectionsTheTargetCouldNotObserve) {
    const Json expected = {{"holderCreations", 1}, {"redraws", 0}};
    const auto differences = CompareResults(expected, Json{{"unobserved", {"holderCreations"}}, {"redraws", 1}});
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_NE(differences[0].find("redraws"), std::string::npos);
    EXPECT_EQ(CompareResults(expected, Json{{"redraws", 0}}), std::vector<std::string>{"holderCreations: expected 1, missing"});
}

}  // namespace
}  // namespace lumo::simhost::win
