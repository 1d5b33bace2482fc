// Turning a stream frame record of the store (36-byte head + payload) into what the
// player library takes: the 28-byte stream information record and the frame data.
#pragma once

#include <QByteArray>

#include <cstdint>

#include "KelvarFrame.h"
#include "ZRAVPlayer.h"

namespace StreamPacket {

constexpr int kHeadLen = KELVAR_FRAME_HEAD_LEN;
constexpr int kSubHeaderLen = 60;
constexpr uint32_t kSubHeaderTag = 248;

struct Packet {
    ZR_STREAM_INFO info{};
    // A whole frame record: the head (with its length field set to the data's length)
    // followed by the data. Handing the head along gives the player the frame's time,
    // media type and key flag, so pictures are paced by their times and sound and
    // exported audio are recognised.
    QByteArray record;
    // Where the data starts in the payload and how long it is (for tests and logs).
    int dataOffset = 0;
    int dataLen = 0;
};

// Builds the packet of one record. withPictureSize fills in the width and height
// (exports). False when the record is shorter than its head or its length field does
// not match the record's length.
bool build(const uint8_t* rec, int len, bool withPictureSize, Packet* out);

// The first three-byte start code 00 00 01 at p with p + 3 < len; the data then starts
// one byte earlier so that a four-byte start code stays whole (at 0 when p is 0).
// 0 when there is none.
int alignOnStartCode(const uint8_t* data, int len);

}  // namespace StreamPacket
