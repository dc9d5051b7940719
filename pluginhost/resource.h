// Resource identifiers of GreltShim.dll.
#ifndef GRELT_RESOURCE_H
#define GRELT_RESOURCE_H

#define IDI_PLACEHOLDER 2
#define IDS_NO_VIEWER 4001
#define IDS_ERROR_CAPTION 4002
#define IDS_DOWNLOAD_FAILED 4003
#define IDS_INIT_FAILED 4004
#define IDS_PLUGIN_EXCEPTION 4090
#define IDS_EXCEPTION_CAPTION 4091
#define IDS_PLUGIN_FAILED 4099

// "Error Locating Object Handler": what is known of an object without a
// viewer, and whether to go and get one.
#define IDD_NO_VIEWER 901
#define IDC_NO_VIEWER_TEXT 1000
#define IDC_NO_VIEWER_ADDRESS 1001
#define IDC_NO_VIEWER_TYPE 1002
#define IDC_NO_VIEWER_LOCATION 1003

#endif
