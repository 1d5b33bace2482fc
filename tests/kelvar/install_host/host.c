/* A host that only knows the installed header and library. */
#include <Kelvar.h>
#include <stdio.h>

int main(void) {
    if (KELVAR_Initial() != 0) return 1;
    if (KELVAR_IsHDDFormat("/nonexistent/disk.img", 512, 0x80000000ull) != -1) return 2;
    KELVAR_Quit();
    puts("host ok");
    return 0;
}
