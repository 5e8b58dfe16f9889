#pragma once
// The font definitions holder: one per loaded library. It carries the current-style context
// that every conversion reads, the conversions between stored and edited text, and the font
// list with its definition file. No command ever shows it; it is an object, not a window.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codec/font_type.h"
#include "fonts/font_list.h"
#include "fonts/style_context.h"
#include "storage/file_store.h"
#include "storage/ini_file.h"
#include "storage/settings_store.h"

namespace lumo {

class TfrmFonts {
public:
    // FormCreate: binds the definition file "HebFonts.txt" in `dataFolder` and loads it. The
    // file is read and written through `files` (the disk unless told otherwise).
    explicit TfrmFonts(std::filesystem::path dataFolder, storage::FileStore& files = storage::DiskFiles());
    // FormCreate for a definition file of any name (the command-line tool's --fonts).
    struct DefinitionFile {
        std::filesystem::path path;
    };
    explicit TfrmFonts(DefinitionFile file, storage::FileStore& files = storage::DiskFiles());
    // FormDestroy.
    ~TfrmFonts();
    TfrmFonts(const TfrmFonts&) = delete;
    TfrmFonts& operator=(const TfrmFonts&) = delete;

    // ---- Current-style context: set by the caller before every conversion. ----
    // The conversions read these fields; callers set them as one value (UseStyle, Restore).
    fntType cStType = fntType::DosHebrew;
    bool cStBack = false;       // the style writes text backwards (IsBackward of its generation flag)
    std::u16string cStFont;     // the style's font file string

    // The context of a text style, from its font file string (as the host gives it) and its text
    // generation flag; `kept` names which font string it keeps. Reads the font list only.
    StyleContext StyleFor(std::u16string_view fontFile, std::int32_t generationFlag, KeptFont kept) const;
    // Makes a style's context the current one.
    void UseStyle(std::u16string_view fontFile, std::int32_t generationFlag, KeptFont kept);
    // The current context as a value, and the way back to one taken earlier.
    StyleContext Context() const;
    void Restore(const StyleContext& context);

    // ---- Conversions (never fail; an empty text gives an empty text). ----
    // True when `s` holds no Hebrew letter of the form `ft` uses.
    bool isEnglishOnly(std::u16string_view s, fntType ft) const;
    std::u16string ConvertRightToLeft(std::u16string_view s) const;
    std::u16string ConvertLeftToRight(std::u16string_view s) const;
    std::u16string cDosToWin(std::u16string_view s) const;
    std::u16string cWinToDos(std::u16string_view s) const;
    // Symbol-font maps; they read cStFont only.
    std::u16string Symbtoedit(std::u16string_view ss) const;
    std::u16string Symbtoacad(std::u16string_view ss) const;
    // Line family: logical order, brackets mirrored.
    std::u16string AcadToEditWin(std::u16string_view ss) const;
    std::u16string EditToacadWin(std::u16string_view ss) const;
    // Grid family: as the line family without mirroring.
    std::u16string AcadToEditWinG(std::u16string_view ss) const;
    std::u16string EditToacadWinG(std::u16string_view ss) const;
    // DOS family: characters converted, visual order kept.
    std::u16string AcadToEditDos(std::u16string_view ss) const;
    std::u16string EditToacadDos(std::u16string_view ss) const;

    // ---- Font list and definition file. ----
    // BEGIN font definitions
    // The definition file is read once, here at construction; lookups never touch the disk.
    std::filesystem::path Edit1;        // path of the current definition file
    storage::IniFile fontfile;                  // the current definition file, bound to Edit1
    std::vector<std::u16string> fontlist;  // "Fonts" key names, sorted ignoring ASCII case
    std::vector<SymbolFont> fontsyms;   // "SymbolFonts" names in file order, each owning its record
    FontMaps fontmaps;                  // the font list that lookups read and changefnt updates

    // Sets cStType and cStFont from a text style's font file string (a Windows path as the
    // host gives it: folder, name and extension, any of them possibly missing); cStBack stays.
    void SetFntType(std::u16string_view fsname);
    // Records `ft` for the font of `fname` in the font list, then rewrites the "Fonts" section
    // of the definition file (creating the data folder when missing). Throws
    // storage::FileWriteError, naming the file, when the file cannot be written; the font list
    // is updated regardless. A file that existed but could not be read at construction (held
    // open by another program, a folder in its place) is never rewritten: the section would be
    // written from a list that lacks its fonts.
    void changefnt(std::u16string_view fname, fntType ft);
    // END font definitions

    // The settings store the editor windows keep their placement in (see editors/form_placement.h);
    // set by whoever makes the holder, null where nothing is kept.
    std::unique_ptr<storage::SettingsStore> jvprgstrystrg1;

private:
    // SetFntType's lookup as a value: type, font (the lookup name) and where the type came from.
    StyleContext LookUpFont(std::u16string_view fsname) const;

    FontTypeSource cStSource_ = FontTypeSource::Default;  // where cStType came from
    bool fontfileUnread_ = false;  // the file was there at construction but could not be read
};

}  // namespace lumo
