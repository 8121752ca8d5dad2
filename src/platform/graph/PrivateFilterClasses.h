#pragma once

#include "LavSplitterSource.h"

// The classes of the private decoder libraries. The ffdshow ones are also the classes of the
// system's ffdshow decoders, when they are installed; the splitter's is CLSID_LAVSplitterSource.

// {04FE9017-F873-410E-871E-AB91661A4EF7}
inline constexpr Guid CLSID_FfdshowVideoDecoder{
    0x04FE9017, 0xF873, 0x410E, {0x87, 0x1E, 0xAB, 0x91, 0x66, 0x1A, 0x4E, 0xF7}};
// {0F40E1E5-4F79-4988-B1A9-CC98794E6B55}
inline constexpr Guid CLSID_FfdshowAudioDecoder{
    0x0F40E1E5, 0x4F79, 0x4988, {0xB1, 0xA9, 0xCC, 0x98, 0x79, 0x4E, 0x6B, 0x55}};
// {E8E73B6B-4CB3-44A4-BE99-4F7BCB96E491}
inline constexpr Guid CLSID_LAVAudioDecoder{
    0xE8E73B6B, 0x4CB3, 0x44A4, {0xBE, 0x99, 0x4F, 0x7B, 0xCB, 0x96, 0xE4, 0x91}};
// {EE30215D-164F-4A92-A4EB-9D4C13390F9F}
inline constexpr Guid CLSID_LAVVideoDecoder{
    0xEE30215D, 0x164F, 0x4A92, {0xA4, 0xEB, 0x9D, 0x4C, 0x13, 0x39, 0x0F, 0x9F}};
