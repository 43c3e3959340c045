// CDib::WriteJpegFile: the record's picture into a JPEG file.

#include "image/Dib.h"
#include "image/MessageSink.h"
#include "jpeg/JpegCodec.h"

namespace ombrel {

void CDib::WriteJpegFile(const char* path) {
    // A refused record has nothing to write, and normalising it would expand
    // the rows its header claims: up to the 1 GiB cap of zero rows from a BMP
    // file of a hundred bytes.
    if (!m_bValid) {
        showMessage({MessageId::kJpegStoreFailed});
        return;
    }
    ConvertTo24Bit();
    // A record without usable pixels (a refused read, a normalisation that
    // could not get its memory) must never hand the codec a missing or short
    // buffer.
    if (!m_bValid || !m_hPixels || GetPixelBytes() < PixelBlockBytes()) {
        showMessage({MessageId::kJpegStoreFailed});
        return;
    }

    m_jpegProps = JpegProperties{};
    bool stored = false;
    {
        JpegSession session(m_jpegProps);
        if (jpegInitialise(m_jpegProps) == kJpegOk) {
            describeDibBuffer(m_jpegProps, m_pPixels, m_nWidth, m_nHeight);
            m_jpegProps.jpegFile = path;
            m_jpegProps.jpegWidth = m_nWidth;
            m_jpegProps.jpegHeight = m_nHeight;
            m_jpegProps.jpegColor = kJpegColorYcbcr;
            m_jpegProps.jpegChannels = 3;
            m_jpegProps.jpegSubsampling = kSubsampling420;
            stored = jpegWrite(m_jpegProps) == kJpegOk;
        }
    }  // the codec is freed before the user is told
    if (!stored) showMessage({MessageId::kJpegStoreFailed});
}

}  // namespace ombrel
