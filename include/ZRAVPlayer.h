/* ZRAVPlayer: decoding, display, sound, snapshots and AVI writing for the viewer.
 *
 * Plain C exports. Every function returns 0 on success and -1 on failure, except
 * ZR_InputData, which answers ZR_ERR_BUFFER_FULL (-8) while the port's queue is full
 * (offer the same data again a little later). No function throws or ends the process;
 * unknown handles, null pointers and damaged data are answered with -1.
 *
 * Ports and record handles are 32-bit handles from a table (0 means none).
 *
 * Display (Linux/Qt): ZR_Play takes the native id of the QWidget to draw into
 * (QWidget::winId()) and must be called on the Qt GUI thread of a running
 * QApplication. While a port plays into a widget the library paints that widget:
 * each decoded picture is scaled to the widget and painted from the widget's paint
 * event (the library filters the widget's paint events and consumes them), then the
 * draw callback is called with a QPainter* (as the "device context"), active on that
 * widget in widget coordinates, and the user value. Decoding runs on a thread of the
 * port; only the painting happens on the GUI thread. When the native window is
 * recreated (full screen), call ZR_Play again with the new id.
 *
 * Data: each ZR_InputData / ZR_InputRecordData call carries one frame: either the
 * payload of a stream frame record (an Annex B access unit, or audio), or a whole
 * stream frame record (the 36-byte _stream_frame_head_ followed by its payload,
 * recognised by its length field at offset 32 equalling len - 36). A whole record
 * gives the library the frame's media type, key flag, encode type and time; for a
 * bare payload the time comes from ZR_STREAM_INFO.dwTimeUsec when the media type is
 * set there, else from the stream's frame rate. Video is H.264 or H.265, recognised
 * from its parameter sets (or the head's encode type: 0/4 H.264, 3/5 H.265). Audio
 * frames are AAC when they carry an ADTS header, else G.711 at 8 kHz mono (A-law when
 * the head's byEncodeType is ZR_AUDIO_G711A, mu-law otherwise). Video data without
 * any start code is refused with -1; damaged video is taken and skipped by the decoder.
 *
 * Times reported by ZR_GetPlayTime / ZR_GetFileTotalTime are milliseconds since the
 * first frame of the stream: the time of the picture on screen and of the last frame
 * received. Both are equal once every received picture has been shown. */
#ifndef ZRAVPLAYER_H
#define ZRAVPLAYER_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(ZRAVPLAYER_BUILDING)
#    define ZRAV_API __declspec(dllexport)
#  else
#    define ZRAV_API __declspec(dllimport)
#  endif
#else
#  define ZRAV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ZR_OK 0
#define ZR_ERR_FAIL (-1)
#define ZR_ERR_BUFFER_FULL (-8)

/* Audio encode types in the byEncodeType of an audio frame head. */
#define ZR_AUDIO_G711A 1
#define ZR_AUDIO_G711U 2

/* Stream information record handed with every call that carries stream data.
 * 28 bytes, little-endian; fields not listed as used are 0. */
#pragma pack(push, 1)
typedef struct _zr_stream_info_ {
    uint16_t wVideoCode;     /* 0:  96, or 150 when the frame carried the 60-byte sub-header with code 1 */
    uint16_t wSystemFormat;  /* 2:  19 */
    uint16_t wStreamAttr;    /* 4:  the frame head's byte at offset 28 (frame rate when non-zero and <= 240) */
    uint16_t wReserved1;     /* 6 */
    uint16_t wWidth;         /* 8:  the frame head's 16-bit value at offset 24 (picture width; export only) */
    uint16_t wHeight;        /* 10: the frame head's 16-bit value at offset 26 (picture height; export only) */
    uint32_t dwReserved2;    /* 12 */
    uint16_t wMediaType;     /* 16: byMediaType when the sub-header was present, else 0 */
    uint16_t wReserved3;     /* 18 */
    uint32_t dwTimeUsec;     /* 20: dwTimeUsec when the sub-header was present, else 0 */
    uint32_t dwReserved4;    /* 24 */
} ZR_STREAM_INFO;
#pragma pack(pop)

/* A rectangle in picture pixels: left and top inclusive, right and bottom exclusive. */
typedef struct _zr_rect_ {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} ZR_RECT;

/* Called on the GUI thread after each picture is painted: (port, QPainter*, user value). */
typedef void (*ZR_DrawCallBack)(uint32_t dwPort, void* hDC, void* pUser);

/* Library set-up and release. Reference counted; ZR_Free never closes open ports. */
ZRAV_API int32_t ZR_Initial(void);
ZRAV_API int32_t ZR_Free(void);

/* Ports */
ZRAV_API int32_t ZR_OpenStream(const ZR_STREAM_INFO* pInfo, uint32_t* pdwPort);
ZRAV_API int32_t ZR_SetDrawCallBack(uint32_t dwPort, ZR_DrawCallBack pfnDraw, void* pUser);
ZRAV_API int32_t ZR_Play(uint32_t dwPort, uintptr_t hWnd);
ZRAV_API int32_t ZR_InputData(uint32_t dwPort, const uint8_t* pData, uint32_t dwLen, const ZR_STREAM_INFO* pInfo);
ZRAV_API int32_t ZR_Stop(uint32_t dwPort);
ZRAV_API int32_t ZR_CloseRecFile(uint32_t dwPort); /* releases the port */
ZRAV_API int32_t ZR_OpenSound(uint32_t dwPort);    /* -1 when no audio output device is present */
ZRAV_API int32_t ZR_CloseSound(uint32_t dwPort);
ZRAV_API int32_t ZR_Refresh(uint32_t dwPort);      /* repaints the current picture */
ZRAV_API int32_t ZR_GetPictureSize(uint32_t dwPort, int32_t* pnWidth, int32_t* pnHeight);
ZRAV_API int32_t ZR_ShowRect(uint32_t dwPort, const ZR_RECT* pRect); /* null shows the whole picture */
ZRAV_API int32_t ZR_Snapshot(uint32_t dwPort, const char* szPath, int32_t nMode); /* the current picture: BMP for a path ending ".bmp", else JPEG */
ZRAV_API int32_t ZR_GetPlayTime(uint32_t dwPort, uint32_t* pdwTime);
ZRAV_API int32_t ZR_GetFileTotalTime(uint32_t dwPort, uint32_t* pdwTime);

/* Play control. ZR_Pause holds the picture on screen (nPause 1) or goes on (0);
 * ZR_StepForward shows the next picture while paused; ZR_SetSpeed plays at
 * nThousandths / 1000 of the recording's pace (125 to 16000; sound is dropped away
 * from 1000); ZR_ResetBuffer drops what is queued and not yet shown (before data of
 * another time is fed, as after a seek). ZR_GetPlayStamp gives the frame time
 * (microseconds since 1970, from the frame heads) of the picture on screen and
 * ZR_GetShownPictures the number of pictures shown since the port opened; both
 * answer -1 until a picture has been shown. */
ZRAV_API int32_t ZR_Pause(uint32_t dwPort, int32_t nPause);
ZRAV_API int32_t ZR_StepForward(uint32_t dwPort);
ZRAV_API int32_t ZR_SetSpeed(uint32_t dwPort, int32_t nThousandths);
ZRAV_API int32_t ZR_ResetBuffer(uint32_t dwPort);
ZRAV_API int32_t ZR_GetPlayStamp(uint32_t dwPort, uint64_t* pullTimeUs);
ZRAV_API int32_t ZR_GetShownPictures(uint32_t dwPort, uint64_t* pullCount);

/* AVI writing by stream copy. ZR_OpenStreamRecord creates (or replaces) the file at
 * once and answers -1 when it cannot. The file starts at the first frame with
 * parameter sets and a key picture; frames before it are taken and skipped. Pauses
 * of more than 2 s between frame times are closed up. G.711 sound is placed by its
 * frame times: the sound stream starts with silence up to the first sound frame and
 * gaps of more than 100 ms inside it are filled with silence, so it plays with the
 * pictures; sound that first arrives after the file's header was written gets its
 * stream by the file being written again with one. AAC sound is answered with -1
 * and not written. Files over 1 GiB are continued in OpenDML (AVIX) parts.
 * ZR_CloseStreamRecord completes the file (its index); it answers -1 and removes the
 * file when no key picture ever arrived. The path of ZR_OpenStreamRecord is Latin-1. */
ZRAV_API int32_t ZR_OpenStreamRecord(const char* szPath, const ZR_STREAM_INFO* pInfo, uint32_t* pdwHandle);
ZRAV_API int32_t ZR_InputRecordData(uint32_t dwHandle, const uint8_t* pData, uint32_t dwLen, const ZR_STREAM_INFO* pInfo);
ZRAV_API int32_t ZR_CloseStreamRecord(uint32_t dwHandle);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#ifdef __cplusplus
static_assert(sizeof(ZR_STREAM_INFO) == 28, "stream information record is 28 bytes");
static_assert(offsetof(ZR_STREAM_INFO, wStreamAttr) == 4, "layout");
static_assert(offsetof(ZR_STREAM_INFO, wWidth) == 8, "layout");
static_assert(offsetof(ZR_STREAM_INFO, wHeight) == 10, "layout");
static_assert(offsetof(ZR_STREAM_INFO, wMediaType) == 16, "layout");
static_assert(offsetof(ZR_STREAM_INFO, dwTimeUsec) == 20, "layout");
static_assert(sizeof(ZR_RECT) == 16, "rectangle is 16 bytes");
#else
_Static_assert(sizeof(ZR_STREAM_INFO) == 28, "stream information record is 28 bytes");
#endif

#endif /* ZRAVPLAYER_H */
