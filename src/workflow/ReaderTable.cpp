#include "workflow/ReaderTable.h"

#include "readers/FormatReaders.h"
#include "text/MessageText.h"

namespace ombrel {
namespace {

// The record's readers tell the user about a few refused files themselves
// (the window's message boxes, ReadOutcome::toldUser) and say why in their
// outcome.
ReadOutcome readBmp(CDib& picture, const std::string& path) { return picture.ReadBmpFile(path.c_str()); }

ReadOutcome readJpeg(CDib& picture, const std::string& path) { return picture.ReadJpegFile(path.c_str()); }

ReadOutcome readJpegRows(CDib& picture, const std::string& path, const CDib::JpegRowChoice& rowsWanted) {
    return picture.ReadJpegFileRows(path.c_str(), rowsWanted);
}

ReadOutcome readJpegScaled(CDib& picture, const std::string& path, const CDib::JpegScaleChoice& scale) {
    return picture.ReadJpegFileScaled(path.c_str(), scale);
}

std::string filterChoice(const std::string& label, const std::string& patterns) {
    // The label names its patterns, with commas, as in "Bitmap files(*.bmp)".
    std::string shown = patterns;
    for (char& c : shown)
        if (c == ';') c = ',';
    return label + "(" + shown + ")|" + patterns + "|";
}

std::string label(MessageId id, Language language) { return renderMessage({id}, language); }

}  // namespace

const std::vector<PictureReader>& pictureReaders() {
    // The open dialog offers .jpg alone for JPEG, as it always has; .jpeg
    // files are read all the same.
    static const std::vector<PictureReader> readers = {
        {"BMP", PictureKind::kBmp, {"BMP"}, MessageId::kBmpFilesLabel, "*.bmp", readBmp, nullptr, false, true},
        {"JPEG", PictureKind::kJpeg, {"JPG", "JPEG"}, MessageId::kJpegFilesLabel, "*.jpg", readJpeg, readJpegRows,
         true, true, readJpegScaled},
        {"PNG", PictureKind::kPng, {"PNG"}, MessageId::kPngFilesLabel, "*.png", readPngFile, nullptr, false, false},
        {"WebP", PictureKind::kWebp, {"WEBP"}, MessageId::kWebpFilesLabel, "*.webp", readWebpFile, nullptr, false,
         false},
#ifdef OMBREL_WITH_HEIF
        {"HEIF", PictureKind::kHeif, {"HEIC", "HEIF", "AVIF"}, MessageId::kHeifFilesLabel, "*.heic;*.heif;*.avif",
         readHeifFile, nullptr, false, false},
#endif
#ifdef OMBREL_WITH_TIFF
        {"TIFF", PictureKind::kTiff, {"TIF", "TIFF"}, MessageId::kTiffFilesLabel, "*.tif;*.tiff", readTiffFile,
         nullptr, false, false},
#endif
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
    const PictureKind kind = sniffPictureKind(head, size);
    for (const PictureReader& reader : pictureReaders())
        if (reader.kind == kind) return &reader;
    return nullptr;
}

std::string readKindsList() {
    std::string list;
    for (const PictureReader& reader : pictureReaders()) list += (list.empty() ? "" : ", ") + std::string(reader.kindName);
    return list;
}

std::string openDialogFilter(Language language) {
    std::string every;
    for (const PictureReader& reader : pictureReaders())
        every += (every.empty() ? "" : ";") + std::string(reader.filterPatterns);
    std::string filter = filterChoice(label(MessageId::kSupportedFilesLabel, language), every);
    for (const PictureReader& reader : pictureReaders())
        filter += filterChoice(label(reader.filterLabel, language), reader.filterPatterns);
    return filter + "|";
}

std::string saveDialogFilter(Language language) {
    const PictureReader& jpeg = *readerForExtension("JPG");
    return filterChoice(label(jpeg.filterLabel, language), jpeg.filterPatterns) + "|";
}

}  // namespace ombrel
