#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A file the run writes (--screenshot, --record, --audio-out, check-levels --json), with the option
// that named it.
struct OutputFile {
    std::string option;
    std::filesystem::path path;
};

// What is wrong with writing these outputs, checked before the run starts, or nullopt when nothing
// is: an output that is a folder, a FIFO, a device or a socket (a missing folder is found when the
// file is written: the data folder itself may be made by the run); two outputs that are one file; an output that is (by name, by a link, or by a hard link) one of
// the files the run keeps in `dataDir` (the save, the lock, the log, the reports) or one of
// `inputs` (the recording a replay reads).
std::optional<std::string> OutputFault(const std::vector<OutputFile>& outputs,
                                       const std::optional<std::filesystem::path>& dataDir,
                                       const std::vector<std::filesystem::path>& inputs = {});

// The folder a data folder may not be: the root of the file system (the run would write its save,
// log and reports among the system's own folders). nullopt when the folder is fine.
std::optional<std::string> DataFolderFault(const std::filesystem::path& dataDir);

// What is wrong with a content folder given on the command line: missing, not a folder, or not
// readable. nullopt when it is a folder.
std::optional<std::string> ContentFolderFault(const std::filesystem::path& root);
