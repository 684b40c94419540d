// Stand-in host: recorded draw calls as text.
#include "platform/host/display/zh_draw_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"

namespace zh {

namespace {

// Builds the text by appending to one string: small helpers each add a piece, and DrawCallsText
// walks the calls in order, writing a head line for each and then indented lines for what the call
// carries. ViewFrameText records a view's frame into a pipeline of its own and passes the calls to
// the same writer. The helpers keep no state between calls. Identity model transforms, empty
// arrays and absent textures are left out, so a missing line also carries meaning when two texts
// are compared.
const char* KindName(DrawCall::Kind kind)
{
    // Indexed by the numeric value of the kind, so the names must stand in the order of
    // DrawCall::Kind: a kind inserted in the enum alone would shift the names after it without a
    // compile error.
    static const char* const names[] = {
        "point",         "line",          "polyline",        "curve",          "polygon",          "text_content",
        "string",        "dot",           "object",          "push_model_transform", "pop_model_transform",
        "push_projection", "pop_projection", "clipping",     "depth_testing",  "depth_writing",    "shaded_mesh",
        "wire_mesh",     "mesh_vertices", "line_2d",         "string_2d",      "dot_2d",           "screen_bitmap"};
    const int k = static_cast<int>(kind);
    // A value outside the table becomes "unknown" instead of reading past its end.
    return k >= 0 && k < static_cast<int>(sizeof names / sizeof names[0]) ? names[k] : "unknown";
}

void Number(std::string& out, double v)
{
    // Spelled by hand so that the sign of a NaN is dropped: two NaNs that differ only in their
    // sign bit read alike.
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
        return;
    }
    if (std::fabs(v) < 1e-9) v = 0.0;
    char buffer[40];
    // General format picks the shorter style by exponent: 1234567890 is written in full, 1e10 as
    // "1e+10", one third as 0.3333333333. Even a negative number with a three-digit exponent fits
    // the buffer.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 10);
    out.append(buffer, r.ptr);
}

void Color(std::string& out, const ON_Color& c)
{
    out += std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue()) + "," +
           std::to_string(c.Alpha());
}

void Text(std::string& out, const ON_wString& text)
{
    out += '"';
    for (int i = 0; i < text.Length(); ++i) {
        const char16_t c = text.Array()[i];
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char code[8];
            const auto r = std::to_chars(code, code + sizeof code, static_cast<unsigned>(c), 16);
            out += "\\u{";
            out.append(code, r.ptr);
            out += '}';
        }
    }
    out += '"';
}

// Compares exactly; a NaN entry counts as not identity, so such a matrix is written out.
bool IsIdentity(const ON_Xform& x)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (x.m_xform[i][j] != (i == j ? 1.0 : 0.0)) return false;
    return true;
}

// Writes the sixteen entries row by row. Points are multiplied as columns, so a move by 5 along x
// reads "1 0 0 5 0 1 0 0" and so on.
void Xform(std::string& out, const char* label, const ON_Xform& x)
{
    out += "  ";
    out += label;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            out += ' ';
            Number(out, x.m_xform[i][j]);
        }
    out += '\n';
}

void Material(std::string& out, const char* label, const CDisplayAttributeMaterial& m)
{
    out += "  ";
    out += label;
    out += " diffuse=";
    Color(out, m.m_diffuse);
    out += " ambient=";
    Color(out, m.m_ambient);
    out += " emission=";
    Color(out, m.m_emission);
    out += " specular=";
    Color(out, m.m_specular);
    out += " shine=";
    Number(out, m.m_shine);
    out += " transparency=";
    Number(out, m.m_transparency);
    out += " texture=";
    out += m.m_bHasTexture ? "1" : "0";
    // Written only when set: frames without an environment map read as before.
    if (m.m_bHasTexture && m.m_bEnvironmentMap) out += " environment=1";
    out += '\n';
}

}  // namespace

std::string DrawCallsText(const std::vector<DrawCall>& calls)
{
    std::string out;
    int index = 0;
    for (const DrawCall& c : calls) {
        // The number is the call's position in the list, so one extra call renumbers all lines
        // that follow it.
        out += std::to_string(index++);
        out += ' ';
        out += KindName(c.kind);
        out += " channel=" + std::to_string(c.channel) + " depth=" + std::to_string(c.depth_mode) + " color=";
        Color(out, c.color);
        out += " size=" + std::to_string(c.size) + " style=" + std::to_string(c.style);
        char pattern[12];
        const auto r = std::to_chars(pattern, pattern + sizeof pattern, c.pattern, 16);
        out += " pattern=0x";
        out.append(pattern, r.ptr);
        out += c.flag ? " flag=1" : " flag=0";
        if (c.object_ptr != nullptr) {
            out += " object=";
            const ON_wString& name = c.object_ptr->Attributes().Name();
            Text(out, name.Length() > 0 ? name : ON_wString(u"(unnamed)"));
        }
        // The four string and dot kinds write their text even when it is empty, as text="", so the
        // font and colour still show; other kinds do so only when they carry text.
        if (c.text.Length() > 0 || c.kind == DrawCall::string || c.kind == DrawCall::string_2d ||
            c.kind == DrawCall::dot || c.kind == DrawCall::dot_2d) {
            out += " text=";
            Text(out, c.text);
            out += " font=";
            Text(out, c.font);
            out += " text_color=";
            Color(out, c.second_color);
            if (c.backed) out += " backed=1";
        }
        out += '\n';
        if (!IsIdentity(c.model_transform)) Xform(out, "model", c.model_transform);
        // Unlike the model transform, this matrix is written for these kinds even when it is the
        // identity.
        if (c.kind == DrawCall::text_content || c.kind == DrawCall::push_model_transform ||
            c.kind == DrawCall::push_projection) {
            Xform(out, "xform", c.xform);
        }
        if (!c.points.empty()) {
            out += "  points " + std::to_string(c.points.size());
            for (const ON_3dPoint& p : c.points) {
                out += "  ";
                Number(out, p.x);
                out += ' ';
                Number(out, p.y);
                out += ' ';
                Number(out, p.z);
            }
            out += '\n';
        }
        if (!c.faces.empty()) {
            // Faces lie flat in the array, four indices each: eight indices give "faces 2", and a
            // double space marks where each face starts.
            out += "  faces " + std::to_string(c.faces.size() / 4);
            for (size_t i = 0; i < c.faces.size(); ++i) {
                out += (i % 4 == 0) ? "  " : " ";
                out += std::to_string(c.faces[i]);
            }
            out += '\n';
        }
        if (!c.texture_coordinates.empty()) {
            out += "  texture_coordinates " + std::to_string(c.texture_coordinates.size());
            for (const ON_2dPoint& t : c.texture_coordinates) {
                out += "  ";
                Number(out, t.x);
                out += ' ';
                Number(out, t.y);
            }
            out += '\n';
        }
        if (c.kind == DrawCall::shaded_mesh) {
            Material(out, "front", c.Material().m_FrontMaterial);
            Material(out, "back", c.Material().m_BackMaterial);
        }
        if (c.texture != nullptr) {
            // The picture by its size and a digest of its pixels (FNV-1a).
            std::uint64_t digest = 1469598103934665603ull;
            // The digest depends on the order of the bytes, so rows, columns and channels must
            // keep this order or texts stored earlier would no longer match.
            for (int y = 0; y < c.texture->Height(); ++y) {
                for (int x = 0; x < c.texture->Width(); ++x) {
                    const ON_Color p = c.texture->GetPixel(x, y);
                    for (const int channel : {p.Red(), p.Green(), p.Blue(), p.Alpha()}) {
                        digest = (digest ^ static_cast<std::uint64_t>(channel & 0xFF)) * 1099511628211ull;
                    }
                }
            }
            // Sixteen hex digits at most for 64 bits; leading zeros are not written.
            char hex[20];
            const auto h = std::to_chars(hex, hex + sizeof hex, digest, 16);
            // The size is not part of the digest: a 2x8 and a 4x4 picture of one colour share a
            // digest and differ only here.
            out += "  texture " + std::to_string(c.texture->Width()) + "x" + std::to_string(c.texture->Height()) +
                   " digest=";
            out.append(hex, h.ptr);
            out += '\n';
        }
    }
    return out;
}

std::string ViewFrameText(const CRhinoView& view)
{
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    // Must run before the calls are read, since it is what fills the pipeline.
    DrawViewFrame(view, pipeline);
    return DrawCallsText(DrawCalls(pipeline));
}

}  // namespace zh
