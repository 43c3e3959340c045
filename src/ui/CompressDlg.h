#pragma once
// CCompressDlg: the main dialog's state and its three operations, Open
// (OnBrowse), Convert (OnConvert) and Save (OnSave), without any toolkit.
// Everything it needs from a desktop goes through a Platform; the Qt shell
// routes the buttons to the handlers below and draws from the accessors.
//
// States: no picture (both slots not valid, no heap pictures); opened (both
// slots copies of the file as read); refused (a reader refused the file:
// both slots not valid); converted (display slot and output picture hold
// the resampled picture, the source slot the opened one).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/CropBox.h"
#include "image/Dib.h"
#include "platform/Platform.h"
#include "ui/CropPlacement.h"
#include "ui/FormFit.h"

namespace ombrel {

struct PictureReader;
struct ConvertRequest;

class CCompressDlg {
public:
    // Starts with no picture and the target size 400 high, 300 wide. The
    // platform must outlive the dialog.
    explicit CCompressDlg(Platform& platform);
    ~CCompressDlg();
    CCompressDlg(const CCompressDlg&) = delete;
    CCompressDlg& operator=(const CCompressDlg&) = delete;

    // The Browse button: choose a file and load it (LoadByExtension).
    void OnBrowse();
    // What Browse does with a file chosen, for a file the window was given
    // otherwise (dropped on it, or named at start-up).
    void OpenFile(const std::string& path);
    // The Convert button: resample the working picture to the target size,
    // show it, and measure its JPEG size.
    void OnConvert();
    // The Save button: write the output picture as JPEG, then load the saved
    // file as the current file.
    void OnSave();

    // Reads the file m_strPath names into new working and output pictures,
    // then refreshes both slots from the output picture, and returns true.
    // A file that gives no picture and whose reader does not say so itself
    // is told here, once, naming the file and why, and the pictures and
    // slots stay as they were: false. A name ending in
    // .bmp, .jpg or .jpeg is read by the reader its m_strExt names, in two
    // separate readings, as it always has been; any other by the reader
    // its first bytes call for, once, the working picture a copy. A file
    // that gives no picture leaves both new pictures not valid, said once.
    bool LoadByExtension();
    // Whether LoadByExtension reads a file of this extension (upper-cased,
    // without the dot) by its name: BMP, JPG and JPEG.
    static bool IsReadExtension(const std::string& upperCasedExtension);
    // Takes the preview frame's size from the platform.
    void MeasureFrame();
    // Centres the display picture in the frame when it is valid.
    void UpdateDisplayGeometry();
    // Writes the output picture as JPEG to a scratch file, shows that file's
    // size and removes it.
    void MeasureJpegSize();

    // The name Save proposes for a form's photo of the file at that path:
    // its stem and "-form.jpg".
    static std::string formJpegName(const std::string& openedPath);
    // "%d kb" of size / 1000 + 1, the division truncating.
    static std::string FormatSizeText(int64_t sizeBytes);
    // (frame - picture + 1) * 0.5, truncated toward zero.
    static int32_t CentreOffset(int32_t frameSize, int32_t pictureSize);

    // The data exchange with the two dimension boxes.
    int32_t GetTargetHeight() const { return m_nTargetHeight; }
    int32_t GetTargetWidth() const { return m_nTargetWidth; }
    void SetTargetHeight(int32_t height) { m_nTargetHeight = height; }
    void SetTargetWidth(int32_t width) { m_nTargetWidth = width; }
    // The sampling method of Convert: 1 nearest, 2 bilinear (the window's),
    // 3 bicubic. Palette pictures are always sampled nearest.
    int32_t GetConvertMethod() const { return m_nConvertMethod; }
    void SetConvertMethod(int32_t method) { m_nConvertMethod = method; }
    // The four fields that the controls show.
    ExchangedFields GetExchangedFields() const;

    // What the preview needs: draw only when this is true.
    bool HasPreview() const { return m_dibSource.IsValid() && m_dibDisplay.IsValid(); }
    const CDib& GetDisplayDib() const { return m_dibDisplay; }
    PreviewGeometry GetPreviewGeometry() const;

    // Read-only views of the rest of the state.
    int32_t GetBrowseCount() const { return m_nBrowseCount; }
    const CDib& GetSourceDib() const { return m_dibSource; }
    const CDib* GetWorkDib() const { return m_pDibWork.get(); }
    const CDib* GetOutDib() const { return m_pDibOut.get(); }
    const std::string& GetPath() const { return m_strPath; }
    const std::string& GetExt() const { return m_strExt; }
    const std::string& GetPathText() const { return m_strPathText; }
    // The size label's text, in the window's language now.
    std::string GetSizeText() const;
    // The line under the window that tells a KB range's file at length
    // (formSizeText), in the window's language now; empty while the
    // picture shown is no such file.
    std::string GetFormSizeLine() const;
    FrameSize GetFrameSize() const { return {m_nFrameWidth, m_nFrameHeight}; }

    // What the window adds around the dialog reads. Whether a conversion
    // made the output picture and no save has written it since, nor a read
    // replaced it: closing now would lose it.
    bool HasUnsavedResult() const { return m_bResultUnsaved; }
    // The size in bytes of the file the display picture is: the measured
    // JPEG after Convert, the file read after Open or Save; nothing when it
    // is not known.
    std::optional<int64_t> GetDisplayBytes() const { return m_nDisplayBytes; }

    // The fit-a-form panel's settings. With any of them set, Convert starts
    // from the opened picture's crop box (crop) or the working picture
    // (stretch), on a copy, and encodes the JPEG in memory by them: the
    // quality searched for the range, the density given. A range that
    // cannot be met is told with the numbers and changes nothing. With a
    // range, the size text then gives the exact bytes and the form's size
    // line the KiB and the quality too; Save writes those very bytes.
    void SetFormFit(const FormFit& fit) { m_formFit = fit; }
    const FormFit& GetFormFit() const { return m_formFit; }
    // The crop box of the opened picture for the current target, in its
    // upright pixels; nothing without a picture or a target of at least 1
    // by 1. Kept per opened picture: each Open and reload centres it again.
    std::optional<CropBox> GetCropBox() const;
    void MoveCropBox(int64_t dx, int64_t dy);
    // The quality of the JPEG the last Convert fitted, 0 when it fitted none.
    int GetFittedQuality() const { return m_pFittedJpeg ? m_nFittedQuality : 0; }

private:
    // Convert by the fit-a-form panel's settings (SetFormFit).
    void ConvertForForm();
    // A convert job to the target size by the window's method.
    ConvertRequest RequestForTarget() const;
    // The display and output pictures after a conversion of the working
    // picture: copies of it, drawn, the preview laid out.
    void ShowConverted();
    // Sets m_strPath and m_strExt from a chosen path.
    void TakeCurrentFile(const std::string& path);
    // Makes the file the current one and loads it (LoadByExtension); when
    // that is refused and told, m_strPath and m_strExt go back to the file
    // that is still shown, and the result is false.
    bool OpenAsCurrentFile(const std::string& path);
    // LoadByExtension's two ways of reading into the new pictures; each
    // gives the refusal the window is to tell, if any.
    std::optional<Message> ReadByName(const PictureReader& reader);
    std::optional<Message> ReadByContent();
    // A .jpg or .jpeg name: by the JPEG reader, or by content when the
    // file is of another kind read.
    bool IsJpegName() const;
    std::optional<Message> ReadJpegName();
    // What the window says of a read that gave no picture, naming the file;
    // nothing when the read succeeded. A refusal the window has a reader's
    // fixed text for (ReaderText) is told at once, for each reading, and
    // then nothing more is said of it.
    std::optional<Message> RefusalToTell(const ReadOutcome& read, const PictureReader& reader);
    // The fixed text the window has always shown for a reader's refusal:
    // "This is not a bitmap file!" and the JPEG reader's two; none for the
    // others.
    static std::optional<MessageId> ReaderText(const ReadOutcome& read, const PictureReader& reader);
    // After a file was chosen (or cancelled): opened, the path box, the
    // size text and the preview's geometry.
    void AfterChoice(const std::optional<std::string>& chosen);
    // Sets the size text from the file's size; keeps it when there is none.
    void ShowSizeOf(const std::string& path);
    void RefreshControls();
    // Turns both pictures just read upright by their EXIF orientation;
    // tells the user when memory for that ran out.
    void TurnUpright();

    Platform& m_platform;

    // Fields, in declared order.
    int32_t m_nBrowseCount = 0;
    CDib m_dibSource;
    CDib m_dibDisplay;
    int32_t m_nDisplayHeight = 0;
    int32_t m_nDisplayWidth = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nFrameHeight = 0;
    int32_t m_nFrameWidth = 0;
    std::unique_ptr<CDib> m_pDibWork;
    std::string m_strExt;
    std::unique_ptr<CDib> m_pDibOut;
    std::string m_strPath;
    int32_t m_nTargetHeight = 400;
    int32_t m_nTargetWidth = 300;
    std::string m_strPathText;
    // Kept as messages, so that they are written again in another language.
    std::optional<Message> m_sizeText;
    std::optional<Message> m_formSizeLine;
    int32_t m_nConvertMethod = 2;
    bool m_bResultUnsaved = false;
    std::optional<int64_t> m_nDisplayBytes;
    FormFit m_formFit;
    CropPlacement m_cropPlacement;
    // The bytes of the output picture that Convert encoded by the panel's
    // settings, which Save writes; none when it was not encoded so.
    std::unique_ptr<std::vector<uint8_t>> m_pFittedJpeg;
    int m_nFittedQuality = 0;
    // Save's reload of the file just written: by its name only.
    bool m_bReloadingSaved = false;
};

}  // namespace ombrel
