#pragma once
// Byte maps between DOS code page 862 letters, Windows-1255 letters and the Latin keys of the
// Israeli keyboard. None of them changes the length or the order of a string.

#include <string>
#include <string_view>

#include "codec/cells.h"

namespace lumo {

// DOS letters (bytes 128..154) raised by 96 to Windows letters (224..250); all else kept.
std::string DosLettersToWin(std::string_view s);
// Windows letters (224..250) lowered by 96 to DOS letters (128..154); all else kept.
std::string WinLettersToDos(std::string_view s);

// In-place forms of the two, for pipelines.
void DosLettersToWinInPlace(std::string& s);
void WinLettersToDosInPlace(std::string& s);

// Latin key byte -> the DOS byte a DosEnglish font draws there (31 keys); all else kept.
unsigned char KeyToDosChar(unsigned char key);
// Exact inverse of KeyToDosChar's 31 pairs; all else kept.
unsigned char DosCharToKey(unsigned char dos);
// Each byte looked up once, in place.
void KeysToDos(std::string& s);
void DosToKeys(std::string& s);

// The four in-place maps on cells: kept characters stay.
void DosLettersToWinInPlace(Cells& s);
void WinLettersToDosInPlace(Cells& s);
void KeysToDos(Cells& s);
void DosToKeys(Cells& s);

}  // namespace lumo
