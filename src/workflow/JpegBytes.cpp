/*
 * Turns a picture and a JpegChoice into JPEG bytes and a status. A range is handed to
 * fitJpegToRange; without one a single encode is made, at the chosen quality or with the lasting
 * settings. A caller may make the first encode early with firstEncodeSettings and pass it in, so
 * these functions must keep agreeing on the settings.
 */
#include "workflow/JpegBytes.h"

#include <utility>

namespace ombrel {

std::optional<JpegSettings> firstEncodeOf(const JpegChoice& choice) {
    // The range is looked at before the quality, here and in makeJpegBytes, so a choice holding
    // both is a fit.
    if (choice.range) return fittingSettings(firstQualityProbed(choice.range->most), choice.dotsPerInch);
    if (choice.quality) return fittingSettings(*choice.quality, choice.dotsPerInch);
    return std::nullopt;
}

JpegSettings firstEncodeSettings(const JpegChoice& choice) {
    if (const std::optional<JpegSettings> first = firstEncodeOf(choice)) return *first;
    JpegSettings lasting;
    lasting.dotsPerInch = choice.dotsPerInch;
    return lasting;
}

JpegBytes makeJpegBytes(CDib& picture, const JpegChoice& choice, int threads, std::optional<EncodedJpeg> first) {
    JpegBytes made;
    if (choice.range) {
        FittedJpeg fitted = fitJpegToRange(picture, *choice.range, choice.dotsPerInch, threads, std::move(first));
        made.encodes = fitted.encodes;
        made.encodeStatus = fitted.encodeStatus;
        switch (fitted.status) {
            case FitStatus::kDone:
                made.status = JpegBytesStatus::kDone;
                made.bytes = std::move(fitted.bytes);
                made.quality = fitted.quality;
                made.paddingBytes = fitted.paddingBytes;
                break;
            case FitStatus::kCannotFit:
                made.status = JpegBytesStatus::kCannotFit;
                made.smallestBytes = fitted.smallestBytes;
                break;
            case FitStatus::kEncodeFailed:
                made.status = JpegBytesStatus::kNotEncoded;
                break;
        }
        return made;
    }
    if (choice.quality) made.quality = *choice.quality;
    EncodedJpeg encoded = first ? std::move(*first) : encodeJpeg(picture, firstEncodeSettings(choice));
    made.encodes = 1;
    made.encodeStatus = encoded.status;
    // The status still has its default, kNotEncoded, so this early return reports the failure.
    if (encoded.status != EncodeStatus::kDone) return made;
    made.status = JpegBytesStatus::kDone;
    made.bytes = std::move(encoded.bytes);
    return made;
}

}  // namespace ombrel
