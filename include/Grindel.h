/* Grindel: worker threads and diagnostic prints for the store and the buffer manager. */
#ifndef GRINDEL_H
#define GRINDEL_H

#include <stdint.h>

#if defined(_WIN32)
#  define GRINDEL_API __declspec(dllexport)
#else
#  define GRINDEL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One bounded pass of work (repeating threads) or the whole loop (run-once threads). */
typedef void (*GRINDEL_THREAD_PROC)(void* pContext);

/* Print levels as passed to a sink. */
#define GRINDEL_LEVEL_ERROR  0
#define GRINDEL_LEVEL_WARN   1
#define GRINDEL_LEVEL_NORMAL 2

GRINDEL_API void GRINDEL_ErrorPrint(const char* szMessage, const char* szFile, int32_t nLine, const char* szFunction);
GRINDEL_API void GRINDEL_WarnPrint(const char* szMessage, const char* szFile, int32_t nLine, const char* szFunction);
GRINDEL_API void GRINDEL_NormalPrint(const char* szMessage, const char* szFile, int32_t nLine, const char* szFunction);

/* Repeating thread: calls pfnProc(pContext) again and again, pausing about dwIntervalMs between calls. 0 on failure. */
GRINDEL_API uint32_t GRINDEL_CreateThread(GRINDEL_THREAD_PROC pfnProc, void* pContext, uint32_t dwIntervalMs,
                                          const char* szFile, int32_t nLine, const char* szFunction, const char* szThreadName);
/* Run-once thread: calls pfnProc(pContext) once. 0 on failure. */
GRINDEL_API uint32_t GRINDEL_CreateRunOnceThread(GRINDEL_THREAD_PROC pfnProc, void* pContext, uint32_t dwReserved,
                                                 const char* szFile, int32_t nLine, const char* szFunction, const char* szThreadName);
/* Stops the thread; returns only after the procedure has returned for the last time. */
GRINDEL_API void GRINDEL_DestroyThread(uint32_t hThread, const char* szFile, int32_t nLine, const char* szFunction);

/* A sink receives every print that passes the level filter, already split into its fields.
 * Installing a sink (non-null) replaces the default destination (standard error); null restores it. */
typedef void (*GRINDEL_PRINT_SINK)(void* pUser, int32_t nLevel, const char* szThreadName, const char* szFile,
                                   int32_t nLine, const char* szFunction, const char* szMessage);
GRINDEL_API void GRINDEL_SetPrintSink(GRINDEL_PRINT_SINK pfnSink, void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* GRINDEL_H */
