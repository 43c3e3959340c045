/* A shared library that holds none of a codec's functions: put under a
   codec library's name, it loads, and its table cannot be made. */
int ombrel_stand_in_library(void) { return 1; }
