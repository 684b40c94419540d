// Reads the colours, factors and thumbnail of a material definition file
// (".rmtl") by scanning its lines, without the host's material loader.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "framework/HevKrColor.h"
#include "framework/HevKrString.h"

class HevKrMaterialFileReader {
public:
    // Opens and reads the whole file; a file that cannot be opened leaves an
    // invalid reader with the defaults (white colours, factors 0).
    explicit HevKrMaterialFileReader(const HevKrString& path);
    explicit HevKrMaterialFileReader(const char* path);
    ~HevKrMaterialFileReader();
    HevKrMaterialFileReader(const HevKrMaterialFileReader&) = delete;
    HevKrMaterialFileReader& operator=(const HevKrMaterialFileReader&) = delete;

    // True when more than one line of the file was understood.
    bool IsValid() const { return m_valid; }
    HevKrColor& GetDiffuse() { return m_diffuse; }
    HevKrColor& GetAmbient() { return m_ambient; }
    HevKrColor& GetEmission() { return m_emission; }
    HevKrColor& GetSpecular() { return m_specular; }
    void GetFactors(double& transparency, double& reflectivity, double& shine) const;
    // The stem of the file name.
    const HevKrWString& GetName() const { return m_name; }
    // The decoded thumbnail bytes (binary; the length counts them). Read it,
    // do not append to it: growing a narrow string stops at a zero byte.
    const HevKrString& GetThumbnail() const { return m_thumbnail; }

    // The text after the first '>' (from the start when there is none) up to
    // the next '<'; empty when no '<' follows.
    static std::string ExtractTagValue(const std::string& line);
    // Three numbers read with "%lf,%lf,%lf"; true when all three were read.
    static bool ParseRgb(const std::string& value, double& red, double& green, double& blue);
    // One number read with "%lf"; true when it was read.
    static bool ParseNumber(const std::string& value, double& number);
    // factor * 255, truncated toward zero.
    static int FactorToByte(double factor);

private:
    void Read(const std::string& path);
    // Applies one line; true when the line counts as understood.
    bool ApplyLine(const std::string& line);

    std::unique_ptr<std::ifstream> m_file;
    bool m_valid;
    HevKrWString m_name;
    HevKrColor m_diffuse;
    HevKrColor m_ambient;
    HevKrColor m_emission;
    HevKrColor m_specular;
    double m_transparency;
    double m_reflectivity;
    double m_shine;
    HevKrString m_thumbnail;
};
