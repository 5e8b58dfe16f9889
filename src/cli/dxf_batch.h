#pragma once
// Files handled as a batch: the files named (a folder stands for its DXF files), run several at
// a time, each file's outcome handed on in the order they were named, a progress line on a
// terminal, and the report of the whole batch.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fonts/TfrmFonts.h"

namespace lumo::cli {

struct BatchFile {
    std::filesystem::path in;
    std::filesystem::path out;  // where a converted file goes; empty for a scan
};

struct FileOutcome {
    std::string output;    // for standard output
    std::string messages;  // for standard error
    std::string styles;    // for the report: names, separated by ';'
    std::size_t texts = 0;
    std::string errors;    // for the report; what failed, or the texts that were not converted
    bool failed = false;   // the file's work did not end as asked (makes the exit status 1)
};

// The files the command line names: a file as it is given; a folder's files whose names end in
// ".dxf" (any case), in its folders below too with `recursive`, in name order. With `outDir`
// each file gets its place there, a folder's files keeping the folders under it.
std::vector<BatchFile> ExpandInputs(const std::vector<std::filesystem::path>& inputs, bool recursive,
                                    const std::optional<std::filesystem::path>& outDir);

struct BatchSettings {
    unsigned jobs = 1;
    std::function<std::unique_ptr<TfrmFonts>()> makeFonts;  // one holder per worker
    std::function<FileOutcome(const BatchFile&, TfrmFonts&)> work;
    std::string textsDone;     // the progress line's word for the texts: "converted", "in Hebrew"
    std::ostream* progress = nullptr;  // a terminal to show progress on, or none
};

// Runs the work on every file, `jobs` at a time; `done` gets each outcome in the files' order.
// An exception from the work fails that file only.
void RunBatch(const std::vector<BatchFile>& files, const BatchSettings& settings,
              const std::function<void(const BatchFile&, const FileOutcome&)>& done);

// The report: a header line, then file, styles, texts and errors of each file, as CSV.
std::string BatchReport(const std::string& textsColumn, const std::vector<std::pair<BatchFile, FileOutcome>>& rows);

// A path as UTF-8 text.
std::string PathText(const std::filesystem::path& path);

}  // namespace lumo::cli
