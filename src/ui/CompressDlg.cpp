#include "ui/CompressDlg.h"

#include "files/FilePaths.h"
#include "image/MessageSink.h"
#include "text/MessageText.h"
#include "ui/DialogSettings.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegOutput.h"
#include "workflow/OutcomeMessages.h"
#include "workflow/PictureReaders.h"
#include "workflow/ReadPicture.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

CCompressDlg::CCompressDlg(Platform& platform) : m_platform(platform) {}

CCompressDlg::~CCompressDlg() = default;

void CCompressDlg::OnBrowse() {
    ++m_nBrowseCount;

    FileDialogSettings settings;
    settings.filter = openDialogFilter(kWindowLanguage);
    if (const std::optional<std::string> chosen = m_platform.chooseFileToOpen(settings)) {
        BusyCursor wait(m_platform);
        TakeCurrentFile(*chosen);
        LoadByExtension();
        m_strPathText = m_strPath;
        RefreshControls();
    }

    // Even after a cancel: the size text goes back to the current file's.
    ShowSizeOf(m_strPath);
    // The dialog cannot be resized, so the frame is measured once.
    if (m_nBrowseCount == 1) MeasureFrame();
    UpdateDisplayGeometry();
    RefreshControls();
}

bool CCompressDlg::IsReadExtension(const std::string& upperCasedExtension) {
    const PictureReader* reader = readerForExtension(upperCasedExtension);
    return reader && reader->windowReadsByName;
}

void CCompressDlg::LoadByExtension() {
    m_pDibOut = std::make_unique<CDib>();
    m_pDibWork = std::make_unique<CDib>();
    // Both new pictures start not valid, so that when the file gives none
    // the slots below follow them and nothing of the previous picture can
    // be converted or saved under the new name.
    if (IsReadExtension(m_strExt))
        ReadByName(*readerForExtension(m_strExt));
    else
        ReadByContent();
    TurnUpright();
    m_dibDisplay.CopyFrom(m_pDibOut.get());
    m_dibSource.CopyFrom(m_pDibOut.get());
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

void CCompressDlg::ReadByName(const PictureReader& reader) {
    // Two separate readings: the working picture is resampled in place
    // later while the output picture is replaced, so they must not share
    // anything. Each reader tells of a file it refuses, once per reading.
    if (isUnopenable(readPicture(*m_pDibOut, m_strPath, reader)) && !reader.tellsOpenFailure) {
        // Said once, and the file is not tried again.
        m_platform.showMessage({MessageId::kCannotOpenFile, m_strPath});
    } else {
        readPicture(*m_pDibWork, m_strPath, reader);
    }
}

void CCompressDlg::ReadByContent() {
    const ContentKind kind = readerForContent(m_strPath);
    if (!kind.opened.ok()) {
        m_platform.showMessage({MessageId::kCannotOpenFile, m_strPath});
        return;
    }
    Message refused{MessageId::kCannotReadFile, m_strPath};
    if (!kind.reader) {
        refused.text = renderMessage(describeUnreadKind(m_strPath), kWindowLanguage);
        m_platform.showMessage(refused);
        return;
    }
    const ReadOutcome read = readPicture(*m_pDibOut, m_strPath, *kind.reader);
    if (read.ok()) {
        // One reading: the copy is the same picture, with nothing shared
        // (when its memory cannot be had, the record says so, as it does
        // of a second reading that fails so).
        m_pDibWork->CopyFrom(m_pDibOut.get());
    } else if (!kind.reader->tellsRefusal || isUnopenable(read)) {
        refused.text = renderMessage(describeRead(read, *kind.reader), kWindowLanguage);
        m_platform.showMessage(refused);
    }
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

    const ConvertOutcome converted = convertToTargetSize(*m_pDibWork, m_nTargetWidth, m_nTargetHeight, m_nConvertMethod);
    switch (converted) {
        case ConvertOutcome::kNotConvertible:
            return;
        case ConvertOutcome::kOutOfMemory:
        case ConvertOutcome::kTooLarge:
            // Showing the unchanged picture as the result would pass a
            // failure off as a conversion.
            m_platform.showMessage(describeConvert(converted, *m_pDibWork, m_nTargetWidth, m_nTargetHeight));
            return;
        case ConvertOutcome::kDone:
        case ConvertOutcome::kPictureLost:  // the copies below carry its invalidity
            break;
    }

    m_dibDisplay.CopyFrom(m_pDibWork.get());
    auto output = std::make_unique<CDib>();
    output->CopyFrom(m_pDibWork.get());
    m_pDibOut = std::move(output);

    UpdateDisplayGeometry();
    if (m_dibDisplay.IsValid()) m_platform.drawPreview(m_dibDisplay, GetPreviewGeometry());

    MeasureJpegSize();
}

void CCompressDlg::MeasureJpegSize() {
    if (m_pDibOut) {
        const ScratchMeasure measured = measureInScratchFile(
            *m_pDibOut, [this](const std::string& path) { return m_platform.deleteFile(path); }, kScratchFileName);
        if (measured.ok)
            m_strSizeText = FormatSizeText(measured.bytes);
        else
            m_platform.showMessage({MessageId::kJpegStoreFailed});
    }
    RefreshControls();
}

void CCompressDlg::OnSave() {
    if (!m_pDibOut) {
        m_platform.showMessage({MessageId::kNothingToSave});
        return;
    }

    FileDialogSettings settings;
    settings.filter = saveDialogFilter(kWindowLanguage);
    settings.title = renderMessage({MessageId::kSaveTitle}, kWindowLanguage);
    settings.defaultExtension = kSaveDefaultExtension;
    settings.overwritePrompt = true;
    const std::optional<std::string> chosen = m_platform.chooseFileToSave(settings);
    if (!chosen) return;

    // An existing file is replaced only once the new one is complete.
    if (!saveJpeg(*m_pDibOut, *chosen).ok()) m_platform.showMessage({MessageId::kJpegStoreFailed});
    // The saved file becomes the current file, so the next conversion starts
    // from the picture as it was decoded from it. The path box keeps showing
    // the file chosen with Browse.
    TakeCurrentFile(*chosen);
    LoadByExtension();
    // Normally the reloaded picture has the size just written. When the write
    // failed, the name may hold an older file of another size, and the
    // preview must be laid out for the picture it now shows.
    UpdateDisplayGeometry();
    RefreshControls();
}

std::string CCompressDlg::FormatSizeText(int64_t sizeBytes) {
    return renderMessage(sizeText(sizeBytes), kWindowLanguage);
}

int32_t CCompressDlg::CentreOffset(int32_t frameSize, int32_t pictureSize) {
    // In double, as the frame and picture sizes cannot overflow there.
    return static_cast<int32_t>((static_cast<double>(frameSize) - pictureSize + 1.0) * 0.5);
}

ExchangedFields CCompressDlg::GetExchangedFields() const {
    return {m_nTargetHeight, m_nTargetWidth, m_strPathText, m_strSizeText};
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
        m_strSizeText = FormatSizeText(*size);
}

void CCompressDlg::RefreshControls() { m_platform.refreshControls(GetExchangedFields()); }

}  // namespace ombrel
