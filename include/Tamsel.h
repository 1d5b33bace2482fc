/* Tamsel: reference-counted byte buffers known by opaque 32-bit handles.
 * A handle that does not name a live buffer (freed, made up, 0) is refused with an error
 * print: the functions returning a handle give 0, the others -1. Lengths are 0..2^30 per
 * call and a buffer never holds more than INT32_MAX bytes. */
#ifndef TAMSEL_H
#define TAMSEL_H

#include <stdint.h>

#if defined(_WIN32)
#  define TAMSEL_API __declspec(dllexport)
#else
#  define TAMSEL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

TAMSEL_API int32_t  TAMSEL_Initial(void);
TAMSEL_API void     TAMSEL_Quit(void);
/* New block with count 1, filled with nDataLen bytes of pData into a node of at least nBufLen bytes. 0 on failure. */
TAMSEL_API uint32_t TAMSEL_New(const void* pData, int32_t nDataLen, int32_t nBufLen);
/* New block with one node of nLen bytes (valid length nLen); its array is stored through ppData. 0 on failure. */
TAMSEL_API uint32_t TAMSEL_NewNoData(void** ppData, int32_t nLen);
TAMSEL_API int32_t  TAMSEL_AddRef(uint32_t hBlock);
TAMSEL_API int32_t  TAMSEL_ReleaseRef(uint32_t hBlock);
TAMSEL_API int32_t  TAMSEL_Delete(uint32_t hBlock);
TAMSEL_API int32_t  TAMSEL_PushData(uint32_t hBlock, const void* pData, int32_t nDataLen, int32_t nBufLen);
TAMSEL_API int32_t  TAMSEL_GetData(uint32_t hBlock, void** ppData);
TAMSEL_API int32_t  TAMSEL_GetDataLen(uint32_t hBlock);

#ifdef __cplusplus
}
#endif

#endif /* TAMSEL_H */
