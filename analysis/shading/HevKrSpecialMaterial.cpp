/*
 * Computes the values a host display material is made from, reads image files into textures, and
 * passes the calls on a special material to its host-side implementation. A material gets that
 * implementation from the installed host services when it is constructed; without one its setters
 * do nothing and its yes-or-no queries answer false, so callers need no check of their own. The
 * list keeps the materials of an analysis in order and tolerates null entries. RemoveAt and Clear
 * only drop references, whereas DetachAll and the list's destructor call Detach on the materials
 * first.
 */
#include "analysis/shading/HevKrSpecialMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"
#include "model/document/HevKrFeatureInfo.h"
#include <QImage>
#include <QImageReader>
#include <QString>

// ---- platform-free rules

namespace {

// The largest texture edge of any display engine here: the ceiling of an
// image read without a known display limit.
constexpr long long kLargestTextureEdge = 16384;

}  // namespace

// The finite test has to be there because NaN fails both comparisons and would come out unchanged.
// Positive infinity gives 0 as well, not 1; 1.7 gives 1 and -0.2 gives 0.
double HevKrMaterialLighting::Clamp(double value) {
    if (!std::isfinite(value) || value < 0.0) {
        return 0.0;
    }
    return value > 1.0 ? 1.0 : value;
}

bool HevKrMaterialLighting::Set(double ambientValue, double diffuseValue, double specularValue,
                                double roughnessValue, double transparencyValue, double reflectionValue,
                                const HevKrColor& colourValue) {
    HevKrMaterialLighting next;
    next.ambient = Clamp(ambientValue);
    next.diffuse = Clamp(diffuseValue);
    next.specular = Clamp(specularValue);
    next.roughness = Clamp(roughnessValue);
    next.transparency = Clamp(transparencyValue);
    next.reflection = Clamp(reflectionValue);
    next.colour = colourValue;
    // Exact comparison is enough: Clamp gives the same result for the same input and leaves no
    // NaN, which never equals itself and would make a repeat look like a change.
    if (next.ambient == ambient && next.diffuse == diffuse && next.specular == specular &&
        next.roughness == roughness && next.transparency == transparency && next.reflection == reflection &&
        next.colour == colour) {
        return false;
    }
    *this = next;
    return true;
}

// The HSV value is the largest channel over 255: (12, 22, 126) gives 126 / 255, about 0.49.
double HevKrHsvValue(const HevKrColor& colour) {
    const int maximum = std::max({colour.GetRed(), colour.GetGreen(), colour.GetBlue()});
    return std::clamp(maximum, 0, 255) / 255.0;
}

// Scales the channels so that the largest becomes value * 255. For (12, 22, 126) and value 1 the
// scale is 255 / 126, about 2.024, which gives (24, 45, 255). As the value is at most 1, no
// channel can pass 255.
HevKrColor HevKrColorWithHsvValue(const HevKrColor& colour, double value) {
    const double v = HevKrMaterialLighting::Clamp(value);
    const int r = std::clamp(colour.GetRed(), 0, 255);
    const int g = std::clamp(colour.GetGreen(), 0, 255);
    const int b = std::clamp(colour.GetBlue(), 0, 255);
    const int maximum = std::max({r, g, b});
    // This case also keeps the division by maximum further down from dividing by zero.
    if (maximum == 0) {
        // Black has no hue: its value scale is a grey.
        const int grey = static_cast<int>(std::lround(v * 255.0));
        return HevKrColor(grey, grey, grey);
    }
    // Hue and saturation stay when every channel scales with the value.
    const double scale = v * 255.0 / maximum;
    return HevKrColor(static_cast<int>(std::lround(r * scale)), static_cast<int>(std::lround(g * scale)),
                      static_cast<int>(std::lround(b * scale)));
}

double HevKrRoughnessFromShine(double shine) {
    if (!(shine > 0.0)) {
        return 0.0;
    }
    return (1.5 - std::log10(shine)) * 0.25;
}

HevKrHostMaterialValues HevKrComputeHostMaterial(const HevKrMaterialLighting& lighting, bool withColours) {
    HevKrHostMaterialValues values;
    values.ambient = HevKrColorWithHsvValue(lighting.colour, lighting.ambient);
    values.specular = HevKrColorWithHsvValue(HevKrColor(255, 255, 255), lighting.specular);
    values.shine = std::pow(10.0, 1.5 - 4.0 * lighting.roughness);
    values.transparency = lighting.transparency;
    if (withColours) {
        values.diffuse = HevKrColorWithHsvValue(lighting.colour, 1.0);
        values.reflectivity = lighting.reflection;
    } else {
        values.diffuse = HevKrColor(255, 255, 255);
        values.reflectivity = 0.0;
    }
    return values;
}

// The checks on the file all come before Allocate, so a rejected file leaves the texture as it
// was. On success error is not written, so a caller must go by the return value and not by an
// empty string.
bool HevKrReadTextureImage(HevKrDspTexture* texture, const std::string& path, bool square, int maxTextureSize,
                           std::string* error) {
    auto fail = [&](const char* reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    if (texture == nullptr) {
        return fail("no texture");
    }
    // The path comes from a document: only a regular file is opened, never a
    // folder, a device or a pipe.
    std::error_code ec;
    // The error_code overload reports a failed lookup through ec instead of throwing. u8path and
    // fromUtf8 both take the path as UTF-8, so the file tested here and the file read below have
    // the same name.
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::u8path(path), ec) || ec) {
        return fail("the image is not a regular file");
    }
    QImageReader reader(QString::fromUtf8(path.c_str()));
    // An orientation tag in the image is ignored: a quarter turn would swap width and height and
    // fail the comparison with the header's size after decoding.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) {
        return fail("the image file cannot be read");
    }
    // The decoded image may take no more than the display's largest texture:
    // the size is read from the header, before any pixel is allocated.
    const long long limit = maxTextureSize > 0 ? maxTextureSize : kLargestTextureEdge;
    // The limit is on the pixel count, not on each edge: with a limit of 4096 an image of 8192 x
    // 2048 just passes. Both products are taken in 64 bits, because two int edges can overflow an
    // int.
    if (static_cast<long long>(size.width()) * size.height() > limit * limit) {
        return fail("the image is larger than the display's largest texture");
    }
    QImage image;
    // The decoded size must equal the header's, as the pixel limit was checked against the header
    // alone.
    if (!reader.read(&image) || image.isNull() || image.size() != size) {
        return fail("the image file cannot be read");
    }
    // This format stores the bytes as red, green, blue, alpha on any byte order, so rows can be
    // copied unchanged.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) {
        return fail("no memory for the image");
    }
    int width = image.width();
    int height = image.height();
    if (square) {
        width = height = std::min(width, height);
    }
    texture->Allocate(width, height, 2, 4);
    std::uint8_t* data = texture->GetData();
    if (data == nullptr) {
        return fail("no memory for the image");
    }
    // Row 0 of a texture is the image's bottom row, as the texture writes its
    // own bitmaps: an image written and read back is the same texture. The
    // square keeps the image's lower left corner.
    const int bottom = image.height() - 1;
    for (int y = 0; y < height; ++y) {
        const uchar* line = image.constScanLine(bottom - y);
        std::memcpy(data + static_cast<std::size_t>(y) * width * 4, line, static_cast<std::size_t>(width) * 4);
    }
    // The flags are raised last, when all the pixels are in place.
    texture->SetValid(true);
    texture->SetChanged(true);
    return true;
}

// ---- HevKrSpecialMaterial

HevKrSpecialMaterial::HevKrSpecialMaterial(const HevKrRefPtr<HevKrFeatureInfo>& info, bool allObjects) {
    if (HevKrShadingHostServices* services = HevKrGetShadingHostServices()) {
        m_impl = services->CreateMaterialImpl(info.Get(), allObjects);
    }
}

// The implementation is cloned, not shared, so the copy's setters go to an implementation object
// of its own. A source without one gives a copy without one.
HevKrSpecialMaterial::HevKrSpecialMaterial(const HevKrSpecialMaterial& other) : HevKrBaseUnknown(other) {
    if (other.m_impl) {
        m_impl = other.m_impl->Clone();
    }
}

HevKrSpecialMaterial::~HevKrSpecialMaterial() = default;

// The cell is emptied first, so a caller never finds an old object in it when there is no
// implementation.
void HevKrSpecialMaterial::GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    cell.Reset();
    if (m_impl) {
        m_impl->GetFeatureInfo(cell);
    }
}

// A null object never matches, and the implementation is not asked about it.
bool HevKrSpecialMaterial::IsFor(const HevKrRefPtr<HevKrFeatureInfo>& info) const {
    return m_impl && info && m_impl->IsFor(info.Get());
}

bool HevKrSpecialMaterial::AppliesToAllObjects() const { return m_impl && m_impl->AppliesToAllObjects(); }

void HevKrSpecialMaterial::Attach(bool dynamicUpdate) {
    if (m_impl) {
        m_impl->Attach(dynamicUpdate);
    }
}

void HevKrSpecialMaterial::Detach(int unused) {
    if (m_impl) {
        m_impl->Detach(unused);
    }
}

void HevKrSpecialMaterial::Rebind(const HevKrRefPtr<HevKrFeatureInfo>& info, bool keepAttached, bool allObjects) {
    if (m_impl) {
        m_impl->Rebind(info.Get(), keepAttached, allObjects);
    }
}

void HevKrSpecialMaterial::SetQuick(bool quick) {
    if (m_impl) {
        m_impl->SetQuick(quick);
    }
}

void HevKrSpecialMaterial::SetMaterialColours(bool on) {
    if (m_impl) {
        m_impl->SetMaterialColours(on);
    }
}

void HevKrSpecialMaterial::SetTextureMode(bool on) {
    if (m_impl) {
        m_impl->SetTextureMode(on);
    }
}

void HevKrSpecialMaterial::SetRenderingMode(bool on) {
    if (m_impl) {
        m_impl->SetRenderingMode(on);
    }
}

void HevKrSpecialMaterial::SetMixWithMaterial(bool on) {
    if (m_impl) {
        m_impl->SetMixWithMaterial(on);
    }
}

void HevKrSpecialMaterial::SetLighting(double ambient, double diffuse, double specular, double roughness,
                                       double transparency, double reflection, const HevKrColor& colour) {
    if (m_impl) {
        m_impl->SetLighting(ambient, diffuse, specular, roughness, transparency, reflection, colour);
    }
}

// The outputs are not written when there is no implementation; read them only after a true answer.
bool HevKrSpecialMaterial::GetLighting(double& ambient, double& diffuse, double& specular, double& roughness,
                                       double& transparency, double& reflection, unsigned char& red,
                                       unsigned char& green, unsigned char& blue) const {
    return m_impl &&
           m_impl->GetLighting(ambient, diffuse, specular, roughness, transparency, reflection, red, green, blue);
}

void HevKrSpecialMaterial::SetMapping(const HevKrRefPtr<HevKrDspMapping>& mapping, bool mappingFlag) {
    if (m_impl) {
        m_impl->SetMapping(mapping.Get(), mappingFlag);
    }
}

void HevKrSpecialMaterial::SetTextureWrap(bool wrap) {
    if (m_impl) {
        m_impl->SetTextureWrap(wrap);
    }
}

void HevKrSpecialMaterial::SetTexture(const HevKrRefPtr<HevKrDspTexture>& texture, bool force) {
    if (m_impl) {
        m_impl->SetTexture(texture.Get(), force);
    }
}

// Only a missing texture prints the message. A missing implementation answers false silently.
bool HevKrSpecialMaterial::LoadTexture(const HevKrRefPtr<HevKrDspTexture>& texture, bool square) {
    if (!texture) {
        std::printf("error on read image %s\n", "");
        return false;
    }
    return m_impl && m_impl->LoadTexture(texture.Get(), square);
}

void HevKrSpecialMaterial::Refresh() {
    if (m_impl) {
        m_impl->Refresh();
    }
}

void HevKrSpecialMaterial::SetShown(bool shown, bool unused) {
    if (m_impl) {
        m_impl->SetShown(shown, unused);
    }
}

void HevKrSpecialMaterial::ComputeMappingNow(int passCode, void* progress) {
    if (m_impl) {
        m_impl->ComputeMappingNow(passCode, progress);
    }
}

void HevKrSpecialMaterial::UpdateMappings(HevKrProgressCallbackInterface* progress) {
    if (m_impl) {
        m_impl->UpdateMappings(progress);
    }
}

void HevKrSpecialMaterial::ReactivateMapping() {
    if (m_impl) {
        m_impl->ReactivateMapping();
    }
}

// For (12, 22, 126) blue is the largest and d is 114 / 255: hue is 240 - 60 * 10 / 114, about
// 234.7, lightness about 27.1 and saturation 114 / 138, about 82.6. Note the order of the outputs:
// lightness comes before saturation.
double HevKrSpecialMaterial::RgbToHsl(unsigned char red, unsigned char green, unsigned char blue, double& hue,
                                      double& lightness, double& saturation) {
    const double r = red / 255.0;
    const double g = green / 255.0;
    const double b = blue / 255.0;
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double l = (maximum + minimum) / 2.0;
    double h = 0.0;
    double s = 0.0;
    // Greys skip this block and keep hue and saturation 0; it would divide by d, which is 0 for
    // them, and for white by 2 - maximum - minimum as well.
    if (maximum != minimum) {
        const double d = maximum - minimum;
        if (maximum == r) {
            // With blue above green the first term is negative, so a full turn is added: (255, 0,
            // 51) gives -12 + 360 = 348. Yellow, where red and green tie, is handled here too and
            // gives 60.
            h = 60.0 * (g - b) / d + (b > g ? 360.0 : 0.0);
        } else if (maximum == g) {
            h = 60.0 * (b - r) / d + 120.0;
        } else {
            h = 60.0 * (r - g) / d + 240.0;
        }
        if (l > 0.0 && l <= 0.5) {
            s = d / (maximum + minimum);
        } else if (l > 0.5) {
            s = d / (2.0 - maximum - minimum);
        }
    }
    hue = h;
    lightness = l * 100.0;
    saturation = s * 100.0;
    return saturation;
}

// ---- HevKrSpecialMaterialList

HevKrSpecialMaterialList::~HevKrSpecialMaterialList() {
    // Append accepts null references, hence the test. Unlike DetachAll, the destructor does not
    // ask the host to refresh its materials.
    for (const auto& material : m_materials) {
        if (material) {
            material->Detach(0);
        }
    }
    m_materials.clear();
}

void HevKrSpecialMaterialList::Append(const HevKrRefPtr<HevKrSpecialMaterial>& material) {
    m_materials.push_back(material);
}

void HevKrSpecialMaterialList::AppendAll(const HevKrSpecialMaterialList& other) {
    // Inserting a vector's own range into itself is undefined, as growth can invalidate the
    // iterators. The copy makes self-appending double the list: 3 entries become 6.
    if (&other == this) {
        const auto copy = m_materials;
        m_materials.insert(m_materials.end(), copy.begin(), copy.end());
        return;
    }
    m_materials.insert(m_materials.end(), other.m_materials.begin(), other.m_materials.end());
}

// Later entries move down by one, so a loop that removes by index should run from the end.
bool HevKrSpecialMaterialList::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    m_materials.erase(m_materials.begin() + index);
    return true;
}

void HevKrSpecialMaterialList::Clear() { m_materials.clear(); }

// The refresh comes after all the materials are detached and before Clear, so the list still holds
// its references while the host refreshes.
void HevKrSpecialMaterialList::DetachAll() {
    for (const auto& material : m_materials) {
        if (material) {
            material->Detach(0);
        }
    }
    if (HevKrShadingHostServices* services = HevKrGetShadingHostServices()) {
        services->RefreshAllMaterials();
    }
    Clear();
}

void HevKrSpecialMaterialList::SetShown(bool shown, bool unused) {
    for (const auto& material : m_materials) {
        if (material) {
            material->SetShown(shown, unused);
        }
    }
}

void HevKrSpecialMaterialList::ReactivateMappings() {
    for (const auto& material : m_materials) {
        if (material) {
            material->ReactivateMapping();
        }
    }
}

// An empty reference can mean a bad index or a null entry; compare with GetCount to tell them
// apart.
HevKrRefPtr<HevKrSpecialMaterial> HevKrSpecialMaterialList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return HevKrRefPtr<HevKrSpecialMaterial>();
    }
    return m_materials[index];
}
