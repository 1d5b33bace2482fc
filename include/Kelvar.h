/* Kelvar: recording store for video recorders.
 *
 * All functions are plain C exports. Functions that report success return 0 on
 * success and -1 on failure; functions that create a task return its ID (0 when
 * none was created). No function throws or ends the process. */
#ifndef KELVAR_H
#define KELVAR_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(KELVAR_BUILDING)
#    define KELVAR_API __declspec(dllexport)
#  else
#    define KELVAR_API __declspec(dllimport)
#  endif
#else
#  define KELVAR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Lifecycle */
KELVAR_API int32_t  KELVAR_Initial(void);
KELVAR_API int32_t  KELVAR_Start(void);
KELVAR_API void     KELVAR_Stop(void);
KELVAR_API void     KELVAR_Quit(void);

/* Disks and retention */
KELVAR_API int32_t  KELVAR_AddHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity);
/* Adds a disk only to look at it: opened without write access, nothing on it is repaired,
 * cleared, expired or written, and nothing is recorded onto it. */
KELVAR_API int32_t  KELVAR_AddHDDReadOnly(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity);
KELVAR_API int32_t  KELVAR_RemoveHDD(uint16_t usHDDIndex);
KELVAR_API int32_t  KELVAR_IsHDDFormat(const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity);
KELVAR_API int32_t  KELVAR_FormatHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity,
                                     uint32_t* pdwProgress, int32_t nIndex, int32_t nDiskCnt);
KELVAR_API int32_t  KELVAR_GetHDDCapacity(uint16_t usHDDIndex, uint64_t* pullTotalCapacity, uint64_t* pullFreeCapacity);
KELVAR_API void     KELVAR_SetExpirationTime(uint32_t dwExpirationTime);
KELVAR_API void     KELVAR_SetCover(uint8_t IsCover);
KELVAR_API void     KELVAR_StartChangeSysTime(void);
KELVAR_API void     KELVAR_StopChangeSysTime(void);
KELVAR_API uint32_t KELVAR_CreateFrameNumSearch(void);

/* Stream input. nLen -1: pFrame carries a Tamsel handle, (uint32_t)(uintptr_t)pFrame */
KELVAR_API int32_t  KELVAR_InputStream(uint16_t usChlNo, uint16_t usStreamType, const void* pFrame, int32_t nLen);
KELVAR_API uint8_t  KELVAR_CloseStream(uint16_t usChlNo, uint16_t usStreamType);

/* Channel recording settings */
typedef struct _schedule_period_ {
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint8_t  byWeekDay;
    uint8_t  byReserved[7];
} _schedule_period_;

typedef struct _record_schedule_ {
    uint32_t           RecordType;
    _schedule_period_* pPeriod;
    uint32_t           dwPeriodNum;
} _record_schedule_;

typedef struct _chl_record_info_ {
    _record_schedule_* pSchedule;
    uint32_t           dwScheduleNum;
    uint16_t           IsOpenAudio;
    uint16_t           usPreRecordTime;
    uint32_t           dwPostRecordTime;
} _chl_record_info_;

KELVAR_API int32_t  KELVAR_AddChl(uint16_t usChlNo, const _chl_record_info_* pInfo);
KELVAR_API int32_t  KELVAR_RemoveChl(uint16_t usChlNo);
KELVAR_API int32_t  KELVAR_SetChlRecordSchedule(uint16_t usChlNo, uint32_t RecordType, const _schedule_period_* pPeriod, uint32_t dwPeriodNum);
KELVAR_API int32_t  KELVAR_SetChlRecordPreRecordTime(uint16_t usChlNo, uint16_t usPreRecordTime);
KELVAR_API int32_t  KELVAR_SetChlRecordPostRecordTime(uint16_t usChlNo, uint32_t dwPostRecordTime);
KELVAR_API int32_t  KELVAR_SetChlRecordAudio(uint16_t usChlNo, uint8_t IsOpenAudio);

/* Events */
KELVAR_API int32_t  KELVAR_StartEvent(uint16_t usChlNo, uint32_t dwEventType);
KELVAR_API int32_t  KELVAR_StopEvent(uint16_t usChlNo, uint32_t dwEventType);

/* Status, stream control and notification.
 * The store calls both callbacks on its own threads (and on the thread of KELVAR_Stop
 * while it ends them). A callback may call any export except the lifecycle ones:
 * KELVAR_Initial, KELVAR_Start, KELVAR_Stop, KELVAR_Quit, KELVAR_StartChangeSysTime and
 * KELVAR_StopChangeSysTime called from inside a callback are refused at once (-1 where
 * they answer, nothing done) with an error print, since they wait for the thread that
 * runs the callback. KELVAR_Stop and KELVAR_Quit never wait for a callback while
 * holding a lock that a callback's export needs. */
/* Record status flags (dwRecordStatusType): */
#define KELVAR_STATUS_NO_STREAM   0x80000000u /* no stream is delivering frames */
#define KELVAR_STATUS_NO_DISK     0x40000000u /* no disk to write to */
#define KELVAR_STATUS_DISK_FULL   0x20000000u /* no section can be had, or the device is full */
#define KELVAR_STATUS_DEVICE_FAIL 0x10000000u /* a disk's device failed or vanished: writing to it stopped */
#define KELVAR_STATUS_READ_ONLY   0x08000000u /* a disk's device is write-protected: writing to it stopped */
/* After a device fault nothing already on the disk is covered or lost; writing to that
 * disk resumes when the host adds it again (KELVAR_RemoveHDD, then KELVAR_AddHDD). */
typedef void (*KELVAR_STREAM_OPT_CALLBACK)(uint32_t dwOptType, uint16_t usChlNo, uint16_t usStreamType);
typedef void (*KELVAR_RECORD_STATUS_CALLBACK)(uint16_t usChlNo, uint32_t dwRecordStatusType, uint32_t dwRecordType);
KELVAR_API int32_t  KELVAR_SetChlStreamOptCallBackFunc(KELVAR_STREAM_OPT_CALLBACK pfn);
KELVAR_API int32_t  KELVAR_SetChlRecordStatusCallBackFunc(KELVAR_RECORD_STATUS_CALLBACK pfn);
KELVAR_API int32_t  KELVAR_GetChlRecordStatus(uint16_t usChlNo, uint32_t* pdwRecordStatusType, uint32_t* pdwRecordType);
KELVAR_API int32_t  KELVAR_GetChlRecordHDDIndex(uint32_t* pdwMainHDDIndex, uint32_t* pdwSubHDDIndex);
KELVAR_API void     KELVAR_NotifyRecordStateToDisplay(void);

/* Tasks */
KELVAR_API int32_t  KELVAR_GetTaskNextData(uint32_t dwTaskID, void** ppData);
KELVAR_API int32_t  KELVAR_GetTaskNextLogInfo(uint32_t dwTaskID, void** ppData);
KELVAR_API uint8_t  KELVAR_DestoryTask(uint32_t dwTaskID);

/* Searches */
KELVAR_API uint32_t KELVAR_CreateRecLogSearch(const uint16_t* pChlNo, int32_t nChlNum, uint8_t IsMainStream, uint32_t dwEventType,
                                              uint32_t dwStartTime, uint32_t dwEndTime, uint8_t IsWithDataLen, int32_t nMaxItemNum);
KELVAR_API uint32_t KELVAR_CreateBackupRecLogSearch(uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                                                    uint32_t dwStartTime, uint32_t dwEndTime, uint8_t IsWithDataLen);
KELVAR_API uint32_t KELVAR_CreateRecDateSearch(const uint16_t* pChlNo, int32_t nChlNum, uint8_t IsMainStream, uint32_t dwEventType,
                                               uint32_t dwStartTime, uint32_t dwEndTime);
KELVAR_API uint32_t KELVAR_GetChlRecordDataLen(uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                                               uint32_t dwStartTime, uint32_t dwEndTime);

/* Playback */
KELVAR_API uint32_t KELVAR_CreatePlayback(uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType, uint32_t dwStartTime, uint32_t dwEndTime);
KELVAR_API int32_t  KELVAR_NormalPlayback(uint32_t dwTaskID, uint32_t dwTimeSec, uint32_t dwTimeUsec);
KELVAR_API int32_t  KELVAR_KeyframePlayback(uint32_t dwTaskID, uint32_t dwTimeSec, uint32_t dwTimeUsec);
KELVAR_API int32_t  KELVAR_RewindPlayback(uint32_t dwTaskID, uint32_t dwTimeSec, uint32_t dwTimeUsec);
KELVAR_API uint8_t  KELVAR_SeekIndex(uint32_t dwTaskID, uint32_t dwValue1, uint32_t dwValue2, uint32_t dwValue3);

/* Pictures */
KELVAR_API int32_t  KELVAR_AddPicture(uint16_t usChlNo, uint64_t ullTime, uint32_t dwPictureType, uint8_t bySubType, uint8_t byAttribute,
                                      const void* pData, uint32_t dwLen);
KELVAR_API int32_t  KELVAR_RemovePicture(uint16_t usChlNo, uint64_t ullTime);
KELVAR_API int32_t  KELVAR_GetPictureData(uint16_t usChlNo, uint64_t ullTime, void* pBuf, int32_t nBufLen);
KELVAR_API uint32_t KELVAR_CreatePictureLogSearch(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask,
                                                  uint32_t dwStartTime, uint32_t dwEndTime);

/* Faces */
KELVAR_API uint32_t KELVAR_InputFaceStream(uint16_t usChlNo, const void* pFrame, int32_t nLen);
KELVAR_API uint32_t KELVAR_CreateFaceInfoSearch(const uint32_t* pChlNo, int32_t nChlNum, uint32_t dwStartTime, uint32_t dwEndTime,
                                                uint32_t dwCompareValue, const void* pFeature, int32_t nFeatureLen);

#ifdef __cplusplus
}
#endif

#endif /* KELVAR_H */
