// The web page's way into the convert job, for JavaScript (embind). The
// photo's bytes go into the module's in-memory file system, never further,
// and the job reads them by path as the command line reads a file: the same
// request gives the same bytes. The page's texts and the size presets come
// from here, from the one table of each.
//
// The page's first module is built without HEIF, which would make it half
// as large again; a HEIF photo it meets it leaves to the second module, built
// with it, which the page's worker fetches then (OMBREL_WEB_HEIF_ON_DEMAND
// in the first, convert-worker.js).
//
// A photo that the load reads whole (any kind but JPEG) stays read, in the
// module that read it, for the conversions its settings ask for
// (keptPhoto, below).

#include <emscripten/bind.h>
#include <emscripten/heap.h>
#include <emscripten/val.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "jpeg/JpegCodec.h"
#include "res/SizePresets.h"
#include "resample/SmoothResize.h"
#include "text/MessageText.h"
#include "workflow/ConvertJob.h"
#include "workflow/ConvertKept.h"
#include "workflow/FormSize.h"
#include "workflow/JpegOutput.h"
#include "workflow/OutcomeMessages.h"
#include "workflow/ReadFile.h"
#include "workflow/ReadPicture.h"
#include "workflow/ReaderTable.h"

#ifndef OMBREL_WEB_HEIF_ON_DEMAND
#define OMBREL_WEB_HEIF_ON_DEMAND 0
#endif

namespace ombrel {
namespace {

using emscripten::val;

// The one photo of the page, in the module's memory only.
constexpr const char* kPhotoPath = "/photo";

// The photo as the load read it, for its conversions. Every kind but JPEG is
// read whole to be judged and sized, and reading it again at each
// conversion would cost that again (a 12 MP HEIC, two seconds). Only a
// picture that the job reduces where it lies is kept (workflow/
// ConvertKept.h): no copy of it is made then, and a conversion needs beside
// it only its target's block, where reading the file again would need the
// decoder's memory, another whole picture and a copy of its box. Others (a
// palette, a grey PNG) are read from the file again as before. Released
// when another photo is loaded, when the worker says the photo is now the
// other module's (forget), and when a conversion from it finds memory
// short. A JPEG is not kept: the load reads its header only, and its
// conversion decodes only the box, scaled, which is quicker than reading
// it whole.
std::unique_ptr<CDib> keptPhoto;

Language languageNamed(const std::string& name) { return name == "en" ? Language::kEnglish : Language::kChinese; }

std::string render(const Message& message, const std::string& language) {
    return renderMessage(message, languageNamed(language));
}

// The page's texts by the names its script uses.
const struct {
    const char* key;
    MessageId id;
} kPageTexts[] = {
    {"title", MessageId::kWebTitle},
    {"privacy", MessageId::kWebPrivacy},
    {"choose", MessageId::kWebChoose},
    {"dropHint", MessageId::kWebDropHint},
    {"preset", MessageId::kWebPreset},
    {"presetCustom", MessageId::kPresetCustom},
    {"width", MessageId::kWebWidth},
    {"height", MessageId::kWebHeight},
    {"kbMin", MessageId::kWebKbMin},
    {"kbMax", MessageId::kWebKbMax},
    {"dpi", MessageId::kWebDpi},
    {"fit", MessageId::kWebFit},
    {"fitCrop", MessageId::kWebFitCrop},
    {"fitStretch", MessageId::kWebFitStretch},
    {"cropBox", MessageId::kWebCropBox},
    {"download", MessageId::kWebDownload},
    {"share", MessageId::kWebShare},
    {"converting", MessageId::kWebConverting},
    {"photo", MessageId::kWebPhoto},
    {"result", MessageId::kWebResult},
    {"language", MessageId::kWebLanguage},
    {"viewFit", MessageId::kViewFit},
    {"viewActual", MessageId::kViewActualSize},
    {"chinese", MessageId::kChineseLanguage},
    {"english", MessageId::kEnglishLanguage},
    {"targetTooSmall", MessageId::kTargetTooSmall},
    {"numbersInvalid", MessageId::kFormNumbersInvalid},
    {"kbRangeEmpty", MessageId::kKbRangeEmpty},
    {"memoryFailure", MessageId::kMemoryFailure},
    {"heifLoading", MessageId::kWebHeifLoading},
    {"heifUnavailable", MessageId::kWebHeifUnavailable},
};

// The kinds the page reads, with either module: the first module's, and
// HEIC, which the second one reads (HEVC only: it has no AV1 decoder).
std::string pageKindsList() {
    std::string list = readKindsList();
    if (OMBREL_WEB_HEIF_ON_DEMAND) list += ", HEIC";
    return list;
}

// A reader this module goes without, which the page's other module has.
bool readByOtherModule(const PictureReader& reader) {
    return OMBREL_WEB_HEIF_ON_DEMAND && reader.kind == PictureKind::kHeif && !reader.builtIn;
}

// The longer side of the picture shown for a photo a browser may not show
// itself (HEIC, outside Safari): enough for a phone's screen.
constexpr int32_t kPreviewSide = 1024;

val catalogue(const std::string& language) {
    val texts = val::object();
    for (const auto& entry : kPageTexts) texts.set(entry.key, render({entry.id}, language));
    Message kinds{MessageId::kWebKindsNote};
    kinds.text = pageKindsList();
    kinds.number = kMaxPixelBlockBytes;
    texts.set("kindsNote", render(kinds, language));
    return texts;
}

val presets(const std::string& language) {
    val list = val::array();
    for (size_t i = 0; i < res::kSizePresets.count; ++i) {
        const res::SizePreset& preset = res::kSizePresets.entries[i];
        val entry = val::object();
        entry.set("name", std::string(preset.name));
        entry.set("width", preset.width);
        entry.set("height", preset.height);
        entry.set("dpi", preset.dotsPerInch);
        entry.set("label", render(res::presetLabel(preset, preset.name), language));
        entry.set("tip", render(res::presetTip(preset), language));
        list.call<void>("push", entry);
    }
    return list;
}

val failure(const Message& message, const std::string& language) {
    val outcome = val::object();
    outcome.set("ok", false);
    outcome.set("message", render(message, language));
    return outcome;
}

// The upright picture as a JPEG of at most kPreviewSide a side, for the
// page to show in place of a photo of a kind browsers do not all show;
// empty when it cannot be made (the page then shows none).
std::vector<uint8_t> previewOf(const CDib& picture, PictureSize upright) {
    const int32_t longer = std::max(upright.width, upright.height);
    ConvertRequest job;
    // Left as it is, for the conversions.
    job.kept = &picture;
    job.width = upright.width;
    job.height = upright.height;
    if (longer > kPreviewSide) {
        job.width = std::max<int32_t>(1, static_cast<int32_t>(int64_t{upright.width} * kPreviewSide / longer));
        job.height = std::max<int32_t>(1, static_cast<int32_t>(int64_t{upright.height} * kPreviewSide / longer));
    }
    job.method = kResampleSmooth;
    job.shape.upright = true;
    job.shape.fit = FitMode::kStretch;
    job.jpeg.quality = 85;
    ConvertResult result = runConvertJob(job);
    return result.ok() ? std::move(result.jpeg.bytes) : std::vector<uint8_t>{};
}

val bytesForPage(const std::vector<uint8_t>& bytes) {
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// A JPEG's upright size from its header (and EXIF) alone; none when the
// header cannot be read. A phone's photo is a JPEG, and reading its data
// here as well as in the conversion that follows at once would cost a
// second pass over all of it; that conversion refuses damaged data as the
// command line does.
std::optional<PictureSize> jpegUprightSize() {
    FileBytes source;
    if (!source.open(kPhotoPath).ok()) return std::nullopt;
    JpegProperties props{};
    JpegSession session(props);
    if (jpegInitialise(props) != kJpegOk) return std::nullopt;
    props.jpegSource = &source;
    if (jpegRead(props, JpegRead::Params) != kJpegOk) return std::nullopt;
    return uprightSize(props.jpegWidth, props.jpegHeight, props.jpegOrientation, {});
}

// The page's bytes of the photo (a Uint8Array) into its file, a part at a
// time: a copy of the whole in the module's memory would raise its heap,
// which never shrinks, by the file's size (a 12 MP photo's PNG, 24 MB).
constexpr size_t kPhotoPartBytes = size_t{1} << 20;

bool writePhoto(const val& bytes) {
    const size_t size = bytes["length"].as<size_t>();
    std::vector<uint8_t> part(std::min(size, kPhotoPartBytes));
    std::FILE* file = std::fopen(kPhotoPath, "wb");
    if (!file) return false;
    bool written = true;
    for (size_t at = 0; written && at < size; at += part.size()) {
        const size_t count = std::min(part.size(), size - at);
        val(emscripten::typed_memory_view(count, part.data()))
            .call<void>("set", bytes.call<val>("subarray", static_cast<double>(at), static_cast<double>(at + count)));
        written = std::fwrite(part.data(), 1, count, file) == count;
    }
    return std::fclose(file) == 0 && written;
}

// The photo is no longer this module's: its bytes and what was kept of it
// go.
void forget() {
    keptPhoto.reset();
    std::remove(kPhotoPath);
}

// Takes the photo's bytes (a Uint8Array) in place of the one before and
// gives its upright size, and for a HEIF photo a preview to show. A file of no kind read, or
// one whose header or (but for a JPEG's) data is refused, is told at once,
// before any setting is made; a HEIF photo in the first module is answered
// {ok: false, otherModule: "heif"}, for the module that reads it.
val load(const val& bytes, const std::string& language) {
    // The photo before goes first: its memory is the new one's to use.
    forget();
    if (!writePhoto(bytes)) {
        std::remove(kPhotoPath);
        return failure({MessageId::kMemoryFailure}, language);
    }
    const ContentKind kind = readerForContent(kPhotoPath);
    if (kind.opened.ok() && kind.reader && readByOtherModule(*kind.reader)) {
        std::remove(kPhotoPath);
        val outcome = val::object();
        outcome.set("ok", false);
        outcome.set("otherModule", std::string("heif"));
        return outcome;
    }
    std::optional<Message> refused;
    if (!kind.opened.ok()) {
        refused = describeUnopenable(kind.opened);
    } else if (!kind.reader) {
        refused = Message{MessageId::kNotReadKind};
        refused->text = pageKindsList();
    }
    std::optional<PictureSize> upright;
    std::vector<uint8_t> preview;
    if (!refused && kind.reader->kind == PictureKind::kJpeg) upright = jpegUprightSize();
    if (!refused && !upright) {
        auto picture = std::make_unique<CDib>();
        const ReadOutcome read = readPicture(*picture, kPhotoPath, *kind.reader);
        if (!read.ok()) {
            refused = describeRead(read, *kind.reader);
        } else {
            upright = uprightSize(picture->GetWidth(), picture->GetHeight(), picture->GetOrientation(), {});
            if (kind.reader->kind == PictureKind::kHeif) preview = previewOf(*picture, *upright);
            if (reducesKeptInPlace(*picture, PictureShape{}, kResampleSmooth)) keptPhoto = std::move(picture);
        }
    }
    if (refused) {
        std::remove(kPhotoPath);
        return failure(*refused, language);
    }
    val outcome = val::object();
    outcome.set("ok", true);
    outcome.set("width", upright->width);
    outcome.set("height", upright->height);
    if (!preview.empty()) outcome.set("preview", bytesForPage(preview));
    return outcome;
}

std::optional<int64_t> wholeOrNone(const val& value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return static_cast<int64_t>(value.as<double>());
}

bool memoryShort(const ConvertResult& result) {
    return result.status == JobStatus::kOutOfMemory || result.status == JobStatus::kPictureLost ||
           (result.status == JobStatus::kNotEncoded && result.jpeg.encodeStatus == EncodeStatus::kOutOfMemory);
}

// Converts the loaded photo by the request's settings, the command line's
// form options by other names: width, height, minKb, maxKb (either may be
// null), dpi (0: none), fit ("crop" or "stretch"), box (null, or left, top,
// width and height in the upright photo), method (4 smooth), language.
val convert(val request) {
    const std::string language = request["language"].as<std::string>();
    ConvertRequest job;
    job.file = kPhotoPath;
    job.shownName = kPhotoPath;
    job.width = request["width"].as<int32_t>();
    job.height = request["height"].as<int32_t>();
    if (job.width < 1 || job.height < 1) return failure({MessageId::kTargetTooSmall}, language);
    job.method = request["method"].as<int>();
    job.shape.upright = true;
    job.shape.fit = request["fit"].as<std::string>() == "stretch" ? FitMode::kStretch : FitMode::kCrop;
    const val box = request["box"];
    if (!box.isNull() && !box.isUndefined()) {
        job.shape.box = CropBox{static_cast<int64_t>(box["left"].as<double>()), static_cast<int64_t>(box["top"].as<double>()),
                                static_cast<int64_t>(box["width"].as<double>()),
                                static_cast<int64_t>(box["height"].as<double>())};
        job.boxText = std::to_string(job.shape.box->left) + "," + std::to_string(job.shape.box->top) + "," +
                      std::to_string(job.shape.box->width) + "," + std::to_string(job.shape.box->height);
    }
    const KbBounds bounds = rangeOfKbBounds(wholeOrNone(request["minKb"]), wholeOrNone(request["maxKb"]));
    if (bounds.refused) return failure({MessageId::kKbRangeEmpty}, language);
    if (bounds.range) job.jpeg.range = bounds.range->bytes;
    job.jpeg.dotsPerInch = request["dpi"].as<int>();
    job.language = languageNamed(language);

    // From the photo kept where the job reduces it where it lies; a request
    // that would need a copy of it reads the file.
    if (keptPhoto && reducesKeptInPlace(*keptPhoto, job.shape, job.method)) job.kept = keptPhoto.get();
    ConvertResult result = runConvertJob(job);
    if (job.kept && memoryShort(result)) {
        // The kept photo's memory is given back and the photo read again.
        keptPhoto.reset();
        job.kept = nullptr;
        result = runConvertJob(job);
    }
    if (!result.ok()) {
        val outcome = failure(result.message, language);
        // The photo's own data is refused (a JPEG's is first read here):
        // no setting can make it convert.
        outcome.set("photoRefused", result.status == JobStatus::kNotRead);
        return outcome;
    }
    const std::vector<uint8_t>& bytes = result.jpeg.bytes;
    const int64_t fileBytes = static_cast<int64_t>(bytes.size());
    // A form's file in exact bytes, as ombrel-cli and the windows tell it
    // for the same settings; a plain conversion as it always was.
    const Message size = job.jpeg.range ? formSizeText(fileBytes, result.jpeg.paddingBytes, result.jpeg.quality)
                                        : sizeText(fileBytes);
    Message pixels{MessageId::kPixelSize};
    pixels.number = job.width;
    pixels.number2 = job.height;
    val outcome = val::object();
    outcome.set("ok", true);
    outcome.set("jpeg", bytesForPage(bytes));
    outcome.set("bytes", static_cast<double>(bytes.size()));
    outcome.set("quality", result.jpeg.quality);
    outcome.set("sizeText", render(size, language));
    outcome.set("pixelsText", render(pixels, language));
    return outcome;
}

// The module's memory, for the tests and the bench: its heap (which only
// grows: what the page holds at its peak), the bytes malloc has given out,
// and those of the kept photo.
val memoryUse() {
    val use = val::object();
    use.set("heapBytes", static_cast<double>(emscripten_get_heap_size()));
    use.set("inUseBytes", static_cast<double>(mallinfo().uordblks));
    use.set("keptBytes", keptPhoto ? static_cast<double>(keptPhoto->GetPixelBytes()) : 0.0);
    return use;
}

}  // namespace
}  // namespace ombrel

EMSCRIPTEN_BINDINGS(ombrel_web) {
    emscripten::function("catalogue", &ombrel::catalogue);
    emscripten::function("presets", &ombrel::presets);
    emscripten::function("load", &ombrel::load);
    emscripten::function("convert", &ombrel::convert);
    emscripten::function("forget", &ombrel::forget);
    emscripten::function("memoryUse", &ombrel::memoryUse);
}
