/* Nothing: en_EN.dll is resources only (en_EN.rc). A library target needs
   one source file. */
typedef int en_EN_resources_only;
