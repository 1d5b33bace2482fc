/* KelvarFrame: the stream frame record a host hands to KELVAR_InputStream and that
 * playback hands back out through KELVAR_GetTaskNextData.
 *
 * One frame is one contiguous byte array: the 36-byte head below, followed at once by
 * dwDataLen bytes of payload. All integers are little-endian. The store reads the
 * named fields; the bytes marked "carried through" are the producer's business and
 * come back out of playback unchanged (the viewer reads offsets 24, 26 and 28 as the
 * picture width, height and frame rate).
 *
 * Video payloads are an Annex B byte stream beginning with the start code 00 00 00 01;
 * the byte at frame offset 40 is the first NAL unit header. A stream head is a video
 * frame whose first NAL unit opens a coded stream (H.264: a sequence parameter set,
 * H.265: a video parameter set); a key frame is a stream head or a video frame with
 * byFrameType 1. Each stream's first accepted frame must be a stream head. */
#ifndef KELVAR_FRAME_H
#define KELVAR_FRAME_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
typedef struct _stream_frame_head_ {
    uint8_t  byMediaType;      /* 0: video; any other value: not video (sound) */
    uint8_t  abyReserved1[3];  /* carried through */
    uint32_t dwTimeSec;        /* seconds since 1970 on the store's clock (local wall clock) */
    uint32_t dwTimeUsec;       /* microseconds within that second, 0 to 999999 */
    uint8_t  abyReserved2[4];  /* carried through */
    uint8_t  byFrameType;      /* 1: key frame */
    uint8_t  abyReserved3[3];  /* carried through */
    uint8_t  byEncodeType;     /* video: 0, 4 H.264 family; 3, 5 H.265 family. sound: KELVAR_AUDIO_* */
    uint8_t  abyReserved4[3];  /* carried through */
    uint16_t wWidth;           /* carried through; picture width for the viewer */
    uint16_t wHeight;          /* carried through; picture height for the viewer */
    uint8_t  byFrameRate;      /* carried through; frames per second for the viewer */
    uint8_t  abyReserved5[3];  /* carried through */
    uint32_t dwDataLen;        /* payload bytes after the head, at least 1 */
} _stream_frame_head_;
#pragma pack(pop)

/* Media types (byMediaType). */
#define KELVAR_MEDIA_VIDEO 0u
/* Frame types (byFrameType). */
#define KELVAR_FRAME_KEY 1u
/* Encode types (byEncodeType) of video frames. */
#define KELVAR_ENCODE_H264      0u
#define KELVAR_ENCODE_H265      3u
#define KELVAR_ENCODE_H264_ALT  4u
#define KELVAR_ENCODE_H265_ALT  5u
/* Encode types of sound frames (the store does not look at them; the viewer does). */
#define KELVAR_AUDIO_G711A      1u
#define KELVAR_AUDIO_G711U      2u
#define KELVAR_AUDIO_AAC_ADTS   3u

/* Lengths. A frame shorter than the head, a start code and one NAL unit header byte, or
 * longer than 2 MiB (head included), is refused by KELVAR_InputStream. */
#define KELVAR_FRAME_HEAD_LEN   36u
#define KELVAR_FRAME_FIRST_NAL  40u
#define KELVAR_FRAME_MIN_LEN    41u
#define KELVAR_FRAME_MAX_LEN    (2u * 1024u * 1024u)

#ifdef __cplusplus
static_assert(sizeof(_stream_frame_head_) == KELVAR_FRAME_HEAD_LEN, "stream frame head is 36 bytes");
static_assert(offsetof(_stream_frame_head_, dwTimeSec) == 4, "dwTimeSec at 4");
static_assert(offsetof(_stream_frame_head_, dwTimeUsec) == 8, "dwTimeUsec at 8");
static_assert(offsetof(_stream_frame_head_, byFrameType) == 16, "byFrameType at 16");
static_assert(offsetof(_stream_frame_head_, byEncodeType) == 20, "byEncodeType at 20");
static_assert(offsetof(_stream_frame_head_, wWidth) == 24, "wWidth at 24");
static_assert(offsetof(_stream_frame_head_, wHeight) == 26, "wHeight at 26");
static_assert(offsetof(_stream_frame_head_, byFrameRate) == 28, "byFrameRate at 28");
static_assert(offsetof(_stream_frame_head_, dwDataLen) == 32, "dwDataLen at 32");
#else
_Static_assert(sizeof(_stream_frame_head_) == KELVAR_FRAME_HEAD_LEN, "stream frame head is 36 bytes");
_Static_assert(offsetof(_stream_frame_head_, dwDataLen) == 32, "dwDataLen at 32");
#endif

#endif /* KELVAR_FRAME_H */
