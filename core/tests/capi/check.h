/* The failure count and CHECK of the plain-C tests. */
#ifndef DROVANEL_CAPI_CHECK_H
#define DROVANEL_CAPI_CHECK_H

#include <stdio.h>

/* static gives each program that includes this header its own count; its main must turn it into
   the exit status. */
static int failures = 0;

/* The do/while makes the macro one statement, usable in an if without braces. A failure is only
   counted, so the lines after it still run. */
#define CHECK(cond)                                                      \
  do {                                                                   \
    if (!(cond)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                        \
    }                                                                    \
  } while (0)

#endif
