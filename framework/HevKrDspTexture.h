// In-memory picture of 8-bit colour samples (one row, or rows of samples),
// written as an uncompressed 24-bit bitmap file for the host to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

class HevKrDspTexture : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrDspTexture, HevKrBaseUnknown)

    // Width 0, height 0, 3 bytes per sample, dimension 1, no data.
    HevKrDspTexture();
    // Allocates width * bytesPerSample (* height for dimension 2) bytes.
    HevKrDspTexture(int width, int height, int dimension, int bytesPerSample);
    // Copies the layout, the flags and (unless the source shares its data)
    // the samples; the name stays empty and the copy takes a new id.
    HevKrDspTexture(const HevKrDspTexture& other);
    HevKrDspTexture& operator=(const HevKrDspTexture&) = delete;
    ~HevKrDspTexture() override;

    // New layout with new data (none for a dimension other than 1 and 2).
    void Allocate(int width, int height, int dimension, int bytesPerSample);
    void SetValid(bool valid);

    // Writes the texture as a bitmap: the first row of samples becomes the
    // bottom row, an alpha byte is dropped, rows are padded to 4 bytes. The
    // file appears complete or not at all; an existing file is kept when the
    // texture cannot be written. Returns false when the texture is not
    // valid, is empty, is not of 3 or 4 bytes per sample, or when the file
    // cannot be written.
    bool WriteBmp(const HevKrWString& path) const;

    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    bool SharesData() const { return m_sharesData; }
    HevKrString& GetName() { return m_name; }
    const HevKrString& GetName() const { return m_name; }
    void SetName(const HevKrString& name) { m_name = name; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBytesPerSample() const { return m_bytesPerSample; }
    int GetDimension() const { return m_dimension; }
    bool IsValid() const { return m_valid; }
    // The samples, row after row, each sample's bytes red, green, blue
    // (alpha); null when there is no data.
    std::uint8_t* GetData() { return m_data.get(); }
    const std::uint8_t* GetData() const { return m_data.get(); }
    // Number of bytes of data for the current layout (0 without data).
    std::size_t GetDataSize() const { return m_data ? m_dataSize : 0; }
    int GetId() const { return m_id; }

private:
    void MakeData();

    bool m_changed;
    bool m_sharesData;
    HevKrString m_name;
    int m_width;
    int m_height;
    int m_bytesPerSample;
    int m_dimension;
    bool m_valid;
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_dataSize;
    int m_id;
};
