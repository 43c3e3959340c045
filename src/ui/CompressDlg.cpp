#include "ui/CompressDlg.h"

#include "files/FilePaths.h"
#include "image/MessageSink.h"
#include "text/MessageText.h"
#include "ui/DialogSettings.h"
#include "workflow/ConvertJob.h"
#include "workflow/JpegName.h"
#include "workflow/JpegOutput.h"
#include "workflow/OutcomeMessages.h"
#include "workflow/ReadPicture.h"
#include "workflow/ReaderTable.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

CCompressDlg::CCompressDlg(Platform& platform) : m_platform(platform) {}

CCompressDlg::~CCompressDlg() = default;

void CCompressDlg::OnBrowse() {
    ++m_nBrowseCount;

    FileDialogSettings settings;
    settings.filter = openDialogFilter(m_platform.language());
    AfterChoice(m_platform.chooseFileToOpen(settings));
}

void CCompressDlg::OpenFile(const std::string& path) {
    ++m_nBrowseCount;
    AfterChoice(path);
}

void CCompressDlg::AfterChoice(const std::optional<std::string>& chosen) {
    bool opened = true;
    if (chosen) {
        BusyCursor wait(m_platform);
        opened = OpenAsCurrentFile(*chosen);
        if (opened) {
            m_strPathText = m_strPath;
            RefreshControls();
        }
    }

    // Even after a cancel: the size text goes back to the current file's.
    // A file refused and told here leaves it as it was, with the rest.
    if (opened) ShowSizeOf(m_strPath);
    // The dialog cannot be resized, so the frame is measured once.
    if (m_nBrowseCount == 1) MeasureFrame();
    UpdateDisplayGeometry();
    RefreshControls();
}

bool CCompressDlg::IsReadExtension(const std::string& upperCasedExtension) {
    const PictureReader* reader = readerForExtension(upperCasedExtension);
    return reader && reader->windowReadsByName;
}

bool CCompressDlg::OpenAsCurrentFile(const std::string& path) {
    const std::string previousPath = m_strPath;
    const std::string previousExt = m_strExt;
    TakeCurrentFile(path);
    if (LoadByExtension()) return true;
    m_strPath = previousPath;
    m_strExt = previousExt;
    return false;
}

bool CCompressDlg::LoadByExtension() {
    std::unique_ptr<CDib> previousOut = std::move(m_pDibOut);
    std::unique_ptr<CDib> previousWork = std::move(m_pDibWork);
    m_pDibOut = std::make_unique<CDib>();
    m_pDibWork = std::make_unique<CDib>();
    // Both new pictures start not valid, so that when the reader refuses
    // the file with its own messages the slots below follow them and nothing
    // of the previous picture can be converted or saved under the new name.
    // The wait cursor while the file is read, for Save's reload too.
    std::optional<Message> refusal;
    {
        BusyCursor wait(m_platform);
        refusal = !IsReadExtension(m_strExt)                ? ReadByContent()
                  : IsJpegName() && !m_bReloadingSaved ? ReadJpegName()
                                                       : ReadByName(*readerForExtension(m_strExt));
    }
    if (refusal) {
        // Told once, naming the file and why; the window keeps the picture
        // it had, so that it never shows a path the preview does not match.
        m_platform.showMessage(*refusal);
        m_pDibOut = std::move(previousOut);
        m_pDibWork = std::move(previousWork);
        return false;
    }
    previousOut.reset();
    previousWork.reset();
    TurnUpright();
    m_bResultUnsaved = false;
    m_nDisplayBytes = m_pDibOut->IsValid() ? m_platform.fileSize(m_strPath) : std::nullopt;
    m_pFittedJpeg.reset();
    m_formSizeLine.reset();
    m_cropPlacement.reset();
    m_dibDisplay.CopyFrom(m_pDibOut.get());
    m_dibSource.CopyFrom(m_pDibOut.get());
    return true;
}

std::optional<MessageId> CCompressDlg::ReaderText(const ReadOutcome& read, const PictureReader& reader) {
    switch (read.refusedAt) {
        case RefusedAt::kSignature: return MessageId::kNotBitmap;
        case RefusedAt::kDecoderSetup: return MessageId::kJpegInitFailed;
        case RefusedAt::kHeader: return MessageId::kJpegHeaderFailed;
        case RefusedAt::kOther: break;
    }
    // The JPEG reader's header could never be read from a file that does
    // not open.
    if (isUnopenable(read) && reader.tellsOpenFailure) return MessageId::kJpegHeaderFailed;
    return std::nullopt;
}

std::optional<Message> CCompressDlg::RefusalToTell(const ReadOutcome& read, const PictureReader& reader) {
    if (read.ok()) return std::nullopt;
    if (const std::optional<MessageId> fixed = ReaderText(read, reader)) {
        m_platform.showMessage({*fixed});
        return std::nullopt;
    }
    if (isUnopenable(read)) return Message{MessageId::kCannotOpenFile, m_strPath};
    Message refused{MessageId::kCannotReadFile, m_strPath};
    refused.text = renderMessage(describeRead(read, reader), m_platform.language());
    return refused;
}

void CCompressDlg::TurnUpright() {
    // Upright before anything looks at them: the preview, Convert, the
    // measure and Save all start from these two. A picture that stayed
    // sideways would pass for the file's picture, so running out of memory
    // is told (once).
    const bool outTurned = turnUpright(*m_pDibOut) != ShapeOutcome::kOutOfMemory;
    const bool workTurned = turnUpright(*m_pDibWork) != ShapeOutcome::kOutOfMemory;
    if (!outTurned || !workTurned) m_platform.showMessage({MessageId::kMemoryFailure});
}

std::optional<Message> CCompressDlg::ReadByName(const PictureReader& reader) {
    // Two separate readings: the working picture is resampled in place
    // later while the output picture is replaced, so they must not share
    // anything. A refusal with a reader's fixed text is told once per
    // reading, as it always has been; any other is told once, and the file
    // is not tried again.
    const ReadOutcome first = readPicture(*m_pDibOut, m_strPath, reader);
    if (std::optional<Message> refusal = RefusalToTell(first, reader)) return refusal;
    return RefusalToTell(readPicture(*m_pDibWork, m_strPath, reader), reader);
}

bool CCompressDlg::IsJpegName() const {
    const PictureReader* reader = readerForExtension(m_strExt);
    return reader && reader->kind == PictureKind::kJpeg;
}

std::optional<Message> CCompressDlg::ReadJpegName() {
    // A file of another kind read under a .jpg name (a PNG renamed, or
    // saved so by a program that names everything .jpg) is read by its
    // content, as the command line reads it; one the JPEG reader refuses is
    // told once, naming it, not once per reading.
    const ContentKind kind = readerForContent(m_strPath);
    if (!kind.opened.ok()) return Message{MessageId::kCannotOpenFile, m_strPath};
    if (kind.reader && kind.reader->kind != PictureKind::kJpeg) return ReadByContent();
    const PictureReader& jpeg = *readerForExtension(m_strExt);
    const ReadOutcome first = readPicture(*m_pDibOut, m_strPath, jpeg);
    if (!first.ok()) {
        if (const std::optional<MessageId> fixed = ReaderText(first, jpeg)) {
            Message named{MessageId::kCannotReadFile, m_strPath};
            named.text = renderMessage({*fixed}, m_platform.language());
            return named;
        }
        return RefusalToTell(first, jpeg);
    }
    return RefusalToTell(readPicture(*m_pDibWork, m_strPath, jpeg), jpeg);
}

std::optional<Message> CCompressDlg::ReadByContent() {
    const ContentKind kind = readerForContent(m_strPath);
    if (!kind.opened.ok()) return Message{MessageId::kCannotOpenFile, m_strPath};
    if (!kind.reader) {
        Message refused{MessageId::kCannotReadFile, m_strPath};
        refused.text = renderMessage(describeUnreadKind(m_strPath), m_platform.language());
        return refused;
    }
    const ReadOutcome read = readPicture(*m_pDibOut, m_strPath, *kind.reader);
    // One reading: the copy is the same picture, with nothing shared (when
    // its memory cannot be had, the record says so, as it does of a second
    // reading that fails so).
    if (read.ok()) m_pDibWork->CopyFrom(m_pDibOut.get());
    return RefusalToTell(read, *kind.reader);
}

void CCompressDlg::MeasureFrame() {
    const FrameSize frame = m_platform.measureFrame();
    m_nFrameWidth = frame.width;
    m_nFrameHeight = frame.height;
}

void CCompressDlg::UpdateDisplayGeometry() {
    if (!m_dibDisplay.IsValid()) return;
    m_nDisplayWidth = m_dibDisplay.GetWidth();
    m_nDisplayHeight = m_dibDisplay.GetHeight();
    m_nOffsetX = CentreOffset(m_nFrameWidth, m_nDisplayWidth);
    m_nOffsetY = CentreOffset(m_nFrameHeight, m_nDisplayHeight);
}

void CCompressDlg::OnConvert() {
    if (!m_dibDisplay.IsValid() || !m_dibSource.IsValid()) return;
    if (!m_pDibWork) return;
    // A size of 0 would leave a picture no later conversion can take, and a
    // negative one is no size at all.
    if (m_nTargetHeight < 1 || m_nTargetWidth < 1) {
        m_platform.showMessage({MessageId::kTargetTooSmall});
        return;
    }
    if (!m_formFit.IsDefault()) {
        ConvertForForm();
        return;
    }

    // The described conversion: the working picture resampled in place, as
    // it is (it was turned upright when it was read), measured below.
    ConvertRequest request = RequestForTarget();
    request.picture = m_pDibWork.get();
    request.shape.upright = false;
    request.jpegStep = JpegStep::kNone;
    const ConvertResult converted = runConvertJob(request);
    switch (converted.status) {
        case JobStatus::kDone:
        case JobStatus::kPictureLost:  // the copies below carry its invalidity
            break;
        case JobStatus::kOutOfMemory:
        case JobStatus::kTargetTooLarge:
            // Showing the unchanged picture as the result would pass a
            // failure off as a conversion.
            m_platform.showMessage(converted.message);
            return;
        default:
            return;
    }

    ShowConverted();
    MeasureJpegSize();
}

void CCompressDlg::ShowConverted() {
    m_dibDisplay.CopyFrom(m_pDibWork.get());
    auto output = std::make_unique<CDib>();
    output->CopyFrom(m_pDibWork.get());
    m_pDibOut = std::move(output);
    m_bResultUnsaved = m_pDibOut->IsValid();
    m_nDisplayBytes.reset();
    m_pFittedJpeg.reset();
    m_formSizeLine.reset();

    UpdateDisplayGeometry();
    if (m_dibDisplay.IsValid()) m_platform.drawPreview(m_dibDisplay, GetPreviewGeometry());
}

ConvertRequest CCompressDlg::RequestForTarget() const {
    ConvertRequest request;
    request.width = m_nTargetWidth;
    request.height = m_nTargetHeight;
    request.method = m_nConvertMethod;
    request.language = m_platform.language();
    return request;
}

void CCompressDlg::ConvertForForm() {
    // On a copy, so that a range that cannot be met leaves all as it was.
    // From the opened picture every time, cropped or stretched: a second
    // form's photo made from the first would be resampled twice (and an
    // upscaled small one blocky).
    const bool crop = m_formFit.fit == FitMode::kCrop;
    auto converted = std::make_unique<CDib>();
    converted->CopyFrom(&m_dibSource);
    ConvertRequest request = RequestForTarget();
    request.picture = converted.get();
    if (crop)
        request.shape.box = GetCropBox();
    else
        request.shape.upright = false;
    request.method = m_formFit.method;
    request.jpeg.range = m_formFit.range;
    request.jpeg.dotsPerInch = m_formFit.dotsPerInch;
    // Encoding brings a picture to 24 bits; the pictures keep their depth.
    request.encodeCopy = true;
    ConvertResult result = runConvertJob(request);
    switch (result.status) {
        case JobStatus::kDone:
            break;
        case JobStatus::kNotPicture:   // the record told of the memory
        case JobStatus::kPictureLost:  // told by its record
        case JobStatus::kBoxEmpty:     // the box is taken from this very picture
        case JobStatus::kBoxOutside:
            return;
        case JobStatus::kNotEncoded:
            m_platform.showMessage({MessageId::kJpegStoreFailed});
            return;
        default:
            m_platform.showMessage(result.message);
            return;
    }
    JpegBytes& jpeg = result.jpeg;

    m_pDibWork = std::move(converted);
    ShowConverted();
    const int64_t bytes = static_cast<int64_t>(jpeg.bytes.size());
    // A form counts bytes: "%d kb" would tell a file of exactly 30 000 bytes
    // as 31 kb. The size label has room for the exact bytes; the line under
    // the window adds the KiB, the quality and any padding, as ombrel-cli
    // prints them.
    if (m_formFit.range) {
        Message exact{MessageId::kFormSizeBytes};
        exact.number = bytes;
        m_sizeText = exact;
        m_formSizeLine = formSizeText(bytes, jpeg.paddingBytes, jpeg.quality);
    } else {
        m_sizeText = sizeText(bytes);
    }
    m_nDisplayBytes = bytes;
    m_pFittedJpeg = std::make_unique<std::vector<uint8_t>>(std::move(jpeg.bytes));
    m_nFittedQuality = jpeg.quality;
    RefreshControls();
}

std::optional<CropBox> CCompressDlg::GetCropBox() const {
    if (!m_dibSource.IsValid() || m_nTargetWidth < 1 || m_nTargetHeight < 1) return std::nullopt;
    return m_cropPlacement.boxFor(m_dibSource.GetWidth(), m_dibSource.GetHeight(), m_nTargetWidth,
                                  m_nTargetHeight);
}

void CCompressDlg::MoveCropBox(int64_t dx, int64_t dy) {
    if (!GetCropBox()) return;
    m_cropPlacement.moveBy(m_dibSource.GetWidth(), m_dibSource.GetHeight(), m_nTargetWidth, m_nTargetHeight, dx,
                           dy);
}

void CCompressDlg::MeasureJpegSize() {
    if (m_pDibOut) {
        const ScratchMeasure measured = measureInScratchFile(
            *m_pDibOut, [this](const std::string& path) { return m_platform.deleteFile(path); }, kScratchFileName);
        if (measured.ok) {
            m_sizeText = sizeText(measured.bytes);
            m_nDisplayBytes = measured.bytes;
        } else {
            m_platform.showMessage({MessageId::kJpegStoreFailed});
        }
    }
    RefreshControls();
}

void CCompressDlg::OnSave() {
    // After an Open that was refused there is no picture to write either.
    if (!m_pDibOut || !m_pDibOut->IsValid()) {
        m_platform.showMessage({MessageId::kNothingToSave});
        return;
    }

    // A form's photo is offered a name of its own and both JPEG endings;
    // the described Save keeps its described dialog.
    const bool fitted = m_pFittedJpeg != nullptr;
    FileDialogSettings settings;
    settings.filter = fitted ? formSaveDialogFilter(m_platform.language()) : saveDialogFilter(m_platform.language());
    settings.title = renderMessage({MessageId::kSaveTitle}, m_platform.language());
    settings.defaultExtension = kSaveDefaultExtension;
    settings.overwritePrompt = true;
    if (fitted) settings.suggestedName = formJpegName(m_strPath);
    const std::optional<std::string> chosen = m_platform.chooseFileToSave(settings);
    if (!chosen) return;
    // JPEG bytes under a name that promises another kind would pass for a
    // picture they are not; nothing is written.
    if (!isJpegName(*chosen)) {
        m_platform.showMessage({MessageId::kOnlyJpegWritten, *chosen});
        return;
    }

    // An existing file is replaced only once the new one is complete.
    // What Convert measured by the panel's settings is written as it is.
    const bool saved = fitted ? saveBytes(*chosen, *m_pFittedJpeg).ok() : saveJpeg(*m_pDibOut, *chosen).ok();
    if (saved)
        m_bResultUnsaved = false;
    else
        m_platform.showMessage({MessageId::kJpegStoreFailed});
    // A form's photo saved leaves the opened photo the one the next form's
    // photo is made from, and the preview showing the bytes just written.
    if (fitted) {
        RefreshControls();
        return;
    }
    // The saved file becomes the current file, so the next conversion starts
    // from the picture as it was decoded from it. The path box keeps showing
    // the file chosen with Browse. The reload reads as it always has, by the
    // name just written.
    m_bReloadingSaved = true;
    OpenAsCurrentFile(*chosen);
    m_bReloadingSaved = false;
    // Normally the reloaded picture has the size just written. When the write
    // failed, the name may hold an older file of another size, and the
    // preview must be laid out for the picture it now shows.
    UpdateDisplayGeometry();
    RefreshControls();
}

std::string CCompressDlg::formJpegName(const std::string& openedPath) {
    std::string stem = fileNameOf(openedPath);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    return (stem.empty() ? std::string("photo") : stem) + "-form.jpg";
}

std::string CCompressDlg::FormatSizeText(int64_t sizeBytes) {
    return renderMessage(sizeText(sizeBytes), kWindowLanguage);
}

int32_t CCompressDlg::CentreOffset(int32_t frameSize, int32_t pictureSize) {
    // In double, as the frame and picture sizes cannot overflow there.
    return static_cast<int32_t>((static_cast<double>(frameSize) - pictureSize + 1.0) * 0.5);
}

ExchangedFields CCompressDlg::GetExchangedFields() const {
    return {m_nTargetHeight, m_nTargetWidth, m_strPathText, GetSizeText(), GetFormSizeLine()};
}

PreviewGeometry CCompressDlg::GetPreviewGeometry() const {
    return {m_nDisplayWidth, m_nDisplayHeight, m_nOffsetX, m_nOffsetY, m_nFrameWidth, m_nFrameHeight};
}

void CCompressDlg::TakeCurrentFile(const std::string& path) {
    m_strPath = path;
    m_strExt = asciiUpperCased(extensionOf(path));
}

void CCompressDlg::ShowSizeOf(const std::string& path) {
    if (path.empty()) return;
    if (const std::optional<int64_t> size = m_platform.fileSize(path))
        m_sizeText = sizeText(*size);
}

std::string CCompressDlg::GetSizeText() const {
    return m_sizeText ? renderMessage(*m_sizeText, m_platform.language()) : std::string();
}

std::string CCompressDlg::GetFormSizeLine() const {
    return m_formSizeLine ? renderMessage(*m_formSizeLine, m_platform.language()) : std::string();
}

void CCompressDlg::RefreshControls() { m_platform.refreshControls(GetExchangedFields()); }

}  // namespace ombrel
