/*
 * Holds the table of picture readers and answers from it: which reader takes an extension or a
 * file's first bytes, and what the dialogs and the extension list show. A row joins a kind's
 * names, signature test and filter texts with the functions that read it into a CDib. Lookups go
 * through the table in order and return the first match, or null.
 */
#include "workflow/PictureReaders.h"

#include <cstring>

#include "text/MessageText.h"

namespace ombrel {
namespace {

bool startsLikeBmp(const uint8_t* head, size_t size) { return size >= 2 && head[0] == 'B' && head[1] == 'M'; }

// The size is tested first, so a head shorter than the signature is refused without reading past
// its end.
bool startsLikeJpeg(const uint8_t* head, size_t size) {
    return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// The record's readers tell the user about a refused file themselves (the
// window's message boxes) and leave the record not valid; which of the
// reasons it was, the read step works out (workflow/ReadPicture.h).
ReadOutcome validityOf(const CDib& picture) {
    return picture.IsValid() ? ReadOutcome::done() : ReadOutcome::failed(ReadStatus::kDamaged);
}

ReadOutcome readBmp(CDib& picture, const std::string& path) {
    picture.ReadBmpFile(path.c_str());
    return validityOf(picture);
}

ReadOutcome readJpeg(CDib& picture, const std::string& path) {
    picture.ReadJpegFile(path.c_str());
    return validityOf(picture);
}

ReadOutcome readJpegRows(CDib& picture, const std::string& path, const CDib::JpegRowChoice& rowsWanted) {
    picture.ReadJpegFileRows(path.c_str(), rowsWanted);
    return validityOf(picture);
}

std::string lowerCased(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Patterns "*.a;*.b" under the label L give "L(*.a,*.b)|*.a;*.b|": commas in the part shown,
// semicolons in the part the dialog matches with.
std::string filterChoice(const std::string& label, const std::string& patterns) {
    // The label names its patterns, with commas: "位图文件(*.bmp)".
    std::string shown = patterns;
    for (char& c : shown)
        if (c == ';') c = ',';
    return label + "(" + shown + ")|" + patterns + "|";
}

std::string label(MessageId id, Language language) { return renderMessage({id}, language); }

}  // namespace

const std::vector<PictureReader>& pictureReaders() {
    // Built on the first call and kept until the program ends, so the pointers the lookups return
    // stay valid. The BMP row has nullptr where JPEG has readJpegRows, so test it before calling.
    static const std::vector<PictureReader> readers = {
        {"BMP", {"BMP"}, startsLikeBmp, MessageId::kBmpFilesLabel, "*.bmp", readBmp, nullptr, false},
        {"JPEG", {"JPG", "JPEG"}, startsLikeJpeg, MessageId::kJpegFilesLabel, "*.jpg", readJpeg, readJpegRows,
         true},
    };
    return readers;
}

const PictureReader* readerForExtension(const std::string& upperCasedExtension) {
    for (const PictureReader& reader : pictureReaders())
        for (const std::string& extension : reader.extensions)
            if (extension == upperCasedExtension) return &reader;
    return nullptr;
}

const PictureReader* readerForSignature(const uint8_t* head, size_t size) {
    for (const PictureReader& reader : pictureReaders())
        if (reader.startsLikeIt(head, size)) return &reader;
    return nullptr;
}

std::string readExtensionsList() {
    std::string list;
    for (const PictureReader& reader : pictureReaders())
        for (const std::string& extension : reader.extensions)
            list += (list.empty() ? "." : ", .") + lowerCased(extension);
    return list;
}

std::string openDialogFilter(Language language) {
    std::string every;
    for (const PictureReader& reader : pictureReaders())
        every += (every.empty() ? "" : ";") + std::string(reader.filterPatterns);
    std::string filter = filterChoice(label(MessageId::kSupportedFilesLabel, language), every);
    for (const PictureReader& reader : pictureReaders())
        filter += filterChoice(label(reader.filterLabel, language), reader.filterPatterns);
    // The last choice already ends in "|"; this second one makes the "||" that closes a filter in
    // the MFC style.
    return filter + "|";
}

std::string saveDialogFilter(Language language) {
    // Dereferenced without a null test, so the table must keep a row that lists "JPG".
    const PictureReader& jpeg = *readerForExtension("JPG");
    return filterChoice(label(jpeg.filterLabel, language), jpeg.filterPatterns) + "|";
}

}  // namespace ombrel
