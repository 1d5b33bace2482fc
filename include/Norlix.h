/* Norlix: a thin layer of plain functions over log4cpp. */
#ifndef NORLIX_H
#define NORLIX_H

#include <stdint.h>

#if defined(_WIN32)
#  define NORLIX_API __declspec(dllexport)
#else
/* Keeps these functions exported even when the library is built with hidden visibility as the
   default. */
#  define NORLIX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Levels are log4cpp priorities: 0 emergency ... 300 error, 400 warning, 500 notice, 600 info, 700 debug. */
NORLIX_API void Tz_Set_Log_File(const char* szFileName, uint32_t dwMaxFileSize, uint32_t dwMaxBackupNum, const char* szPattern);
NORLIX_API void Tz_Set_Log_Level(int32_t nLevel);
NORLIX_API void Tz_Set_Log_Stdout(int32_t nSwitch, const char* szPattern);
NORLIX_API void Tz_Set_Log_Config_File(const char* szConfigFile);
/* The format attribute lets GCC and Clang check the arguments from the fourth on against szFormat,
   the third parameter, at each call. */
NORLIX_API void Tz_Write_Log(int32_t nLevel, const char* szFunction, const char* szFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
/* The leading szCategory shifts the format to position 4 and its arguments to 5; the attribute
   must follow any change in parameter order. */
NORLIX_API void Tz_Write_Log2(const char* szCategory, int32_t nLevel, const char* szFunction, const char* szFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

#ifdef __cplusplus
}
#endif

#endif /* NORLIX_H */
