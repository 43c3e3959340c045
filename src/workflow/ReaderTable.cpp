/*
 * Keeps one table of picture kinds and answers from it: lookups by extension or first bytes, the
 * list of kinds shown to a user, and the filters of the open and save dialogs. The lookups search
 * all rows, even those of a kind whose codec this build lacks, while the list and the open filter
 * take only rows marked builtIn. The order of the rows is thus also the order of the list and of
 * the dialog's choices.
 */
#include "workflow/ReaderTable.h"

#include "readers/FormatReaders.h"
#include "text/MessageText.h"

namespace ombrel {
namespace {

// The one reader that can decode part of its picture, as a plain function.
ReadOutcome readJpegPart(CDib& picture, const ByteSource& bytes, const JpegDecodeChoice& choice) {
    return readJpeg(picture, bytes, choice);
}

// For the label "TIFF files" and "*.tif;*.tiff" this gives "TIFF
// files(*.tif,*.tiff)|*.tif;*.tiff|": only the shown copy gets commas, and the pattern half keeps
// its ';' separators.
std::string filterChoice(const std::string& label, const std::string& patterns) {
    // The label names its patterns, with commas, as in "Bitmap files(*.bmp)".
    std::string shown = patterns;
    for (char& c : shown)
        if (c == ';') c = ',';
    return label + "(" + shown + ")|" + patterns + "|";
}

std::string label(MessageId id, Language language) { return renderMessage({id}, language); }

}  // namespace

// Built on the first call and then kept, so that the row pointers returned by the lookups stay
// valid after they return.
const std::vector<PictureReader>& pictureReaders() {
    // The open dialog offers .jpg alone for JPEG, as it always has; .jpeg
    // files are read all the same.
    static const std::vector<PictureReader> readers = {
        {"BMP", PictureKind::kBmp, {"BMP"}, MessageId::kBmpFilesLabel, "*.bmp", readBmp, nullptr, false, true, true,
         openBmpRows},
        {"JPEG", PictureKind::kJpeg, {"JPG", "JPEG"}, MessageId::kJpegFilesLabel, "*.jpg", readJpeg, readJpegPart,
         true, true, true, openJpegRows},
        {"PNG", PictureKind::kPng, {"PNG"}, MessageId::kPngFilesLabel, "*.png", readPng, nullptr, false, false,
         OMBREL_WITH_PNG != 0, openPngRows},
        {"WebP", PictureKind::kWebp, {"WEBP"}, MessageId::kWebpFilesLabel, "*.webp", readWebp, nullptr, false,
         false, OMBREL_WITH_WEBP != 0},
        {"HEIF", PictureKind::kHeif, {"HEIC", "HEIF", "AVIF"}, MessageId::kHeifFilesLabel, "*.heic;*.heif;*.avif",
         readHeif, nullptr, false, false, OMBREL_WITH_HEIF != 0, nullptr, "HEIF (HEIC, AVIF)"},
        {"TIFF", PictureKind::kTiff, {"TIF", "TIFF"}, MessageId::kTiffFilesLabel, "*.tif;*.tiff", readTiff,
         nullptr, false, false, OMBREL_WITH_TIFF != 0, openTiffRows},
    };
    return readers;
}

// The comparison is exact, so "jpg" in lower case finds nothing.
const PictureReader* readerForExtension(const std::string& upperCasedExtension) {
    for (const PictureReader& reader : pictureReaders())
        for (const std::string& extension : reader.extensions)
            if (extension == upperCasedExtension) return &reader;
    return nullptr;
}

const PictureReader* readerForSignature(const uint8_t* head, size_t size) {
    const PictureKind kind = sniffPictureKind(head, size);
    for (const PictureReader& reader : pictureReaders())
        if (reader.kind == kind) return &reader;
    return nullptr;
}

std::string readKindsList() {
    std::string list;
    for (const PictureReader& reader : pictureReaders())
        if (reader.builtIn)
            list += (list.empty() ? "" : ", ") + std::string(reader.listedAs ? reader.listedAs : reader.kindName);
    return list;
}

std::string openDialogFilter(Language language) {
    // The patterns of all built-in kinds joined by ';' make one choice, as in "*.bmp;*.jpg".
    std::string every;
    for (const PictureReader& reader : pictureReaders())
        if (reader.builtIn) every += (every.empty() ? "" : ";") + std::string(reader.filterPatterns);
    std::string filter = filterChoice(label(MessageId::kSupportedFilesLabel, language), every);
    for (const PictureReader& reader : pictureReaders())
        if (reader.builtIn) filter += filterChoice(label(reader.filterLabel, language), reader.filterPatterns);
    // Each choice already ends in '|', so this one makes the closing "||".
    return filter + "|";
}

std::string saveDialogFilter(Language language) {
    // The result is dereferenced unchecked: the table must keep a row with the extension "JPG".
    const PictureReader& jpeg = *readerForExtension("JPG");
    return filterChoice(label(jpeg.filterLabel, language), jpeg.filterPatterns) + "|";
}

std::string formSaveDialogFilter(Language language) {
    const PictureReader& jpeg = *readerForExtension("JPG");
    // The patterns are spelled out because the table's row offers "*.jpg" alone.
    return filterChoice(label(jpeg.filterLabel, language), "*.jpg;*.jpeg") + "|";
}

}  // namespace ombrel
