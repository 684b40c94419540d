/*
 * Holds the tables as compile-time constants and hands out const references to them. Nothing has
 * to run to fill them, so they can be read during the static initialization of other files and
 * stay valid for the whole process.
 */
#include "host/plugin/ZorLoadConstants.h"

namespace ZorLoadConstants {

namespace {
// The rows hold 12, 12, 12, 11 and 10 names, 57 in all. A name too many does not compile, but a
// missing one leaves a null pointer at the end, so change kKeyNameCount together with the list.
constexpr std::array<const char16_t*, kKeyNameCount> kKeyNames = {
    u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11", u"F12",
    u"Q",  u"W",  u"E",  u"R",  u"T",  u"Z",  u"U",  u"I",  u"O",  u"P",   u"\u00DC", u"+",
    u"A",  u"S",  u"D",  u"F",  u"G",  u"H",  u"J",  u"K",  u"L",  u"\u00D6", u"\u00C4", u"#",
    u"<",  u"Y",  u"X",  u"C",  u"V",  u"B",  u"N",  u"M",  u",",  u".",   u"-",
    u"0",  u"1",  u"2",  u"3",  u"4",  u"5",  u"6",  u"7",  u"8",  u"9",
};
constexpr PickPositionNames kInput{u"InvertInputByPickPos", u"PickPosInput", u"TrimCrvInvertInput", true};
constexpr PickPositionNames kReference{u"InvertReferenceByPickPos", u"PickPosReference", u"TrimCrvInvertReference",
                                       false};
// Entries are told apart by index alone: 0 and 3 hold the same yellow.
constexpr std::array<Rgb, 5> kColours = {
    Rgb{255, 255, 0}, Rgb{110, 110, 110}, Rgb{255, 127, 39}, Rgb{255, 255, 0}, Rgb{220, 220, 220}};
constexpr std::array<Vector3, 4> kGeometry = {
    Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};
}  // namespace

const std::array<const char16_t*, kKeyNameCount>& KeyNames() { return kKeyNames; }
const PickPositionNames& InputPickPositionNames() { return kInput; }
const PickPositionNames& ReferencePickPositionNames() { return kReference; }
const std::array<Rgb, 5>& DisplayColours() { return kColours; }
const std::array<Vector3, 4>& DisplayGeometry() { return kGeometry; }

}  // namespace ZorLoadConstants
