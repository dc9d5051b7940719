// Resource ids of the customisation layer: the customise context menu, the
// sheet's pages and dialogs, their controls, texts, cursors and bitmaps.
// Plain defines, so the library's .rc fragment (customize.rc) reads them
// too; keep this file ASCII.
#pragma once

// Customise context menu of a button and its commands.
#define KIVP_IDR_CUSTOMIZE_MENU 16102
#define KIVP_ID_RESET_TO_DEFAULT 16910
#define KIVP_ID_COPY_IMAGE 16911
#define KIVP_ID_DELETE_BUTTON 16912
#define KIVP_ID_APPEARANCE 16913
#define KIVP_ID_IMAGE_ONLY 16914
#define KIVP_ID_TEXT_ONLY 16915
#define KIVP_ID_IMAGE_AND_TEXT 16916
#define KIVP_ID_START_GROUP 16917
#define KIVP_ID_NEW_MENU 16918

// Pages and dialogs.
#define KIVP_IDD_COMMANDS_PAGE 16104
#define KIVP_IDD_TOOLBARS_PAGE 16105
#define KIVP_IDD_TOOLBAR_NAME 16130

// Commands page.
#define KIVP_IDC_CATEGORIES 16601
#define KIVP_IDC_COMMANDS 16602
#define KIVP_IDC_DESCRIPTION 16603
// Toolbars page.
#define KIVP_IDC_TOOLBARS_LIST 16611
#define KIVP_IDC_TEXT_LABELS 16612
#define KIVP_IDC_RESET_BAR 16613
#define KIVP_IDC_RESET_ALL 16614
#define KIVP_IDC_NEW_BAR 16615
#define KIVP_IDC_RENAME_BAR 16616
#define KIVP_IDC_DELETE_BAR 16617
// Toolbar Name dialog.
#define KIVP_IDC_TOOLBAR_NAME 16516

// Texts.
#define KIVP_IDS_NEW_MENU 16014
#define KIVP_IDS_CUSTOMIZE 16103
#define KIVP_IDS_UNTITLED 16104
#define KIVP_IDS_CLOSE 16105
#define KIVP_IDS_DELETE_BAR_PROMPT 16109
#define KIVP_IDS_ALL_COMMANDS 16110
#define KIVP_IDS_RESET_BAR_PROMPT 16111
#define KIVP_IDS_RESET_ALL_PROMPT 16112
// The menu bar's title (its window text, listed on the Toolbars page).
#define KIVP_IDS_MENU_BAR 16006
// The menus' own texts: the show-all item's tip (with the key's name), the
// chevron's tip, the tear-off strip's tip, and the chevron's quick
// customisation entries.
#define KIVP_IDS_EXPAND 16025
#define KIVP_IDS_MORE_BUTTONS 16026
#define KIVP_IDS_TEAR_OFF_TIP 16028
#define KIVP_IDS_RESET_TOOLBAR 16300
#define KIVP_IDS_ADD_OR_REMOVE 17018
#define KIVP_IDS_ONE_ROW 17027
#define KIVP_IDS_TWO_ROWS 17028

// Bitmaps and cursors.
#define KIVP_IDB_HELP 16131
#define KIVP_IDC_DRAG_COMMAND 16133
// The divider cursors: left-right (also the stretching of a control's
// button while customising) and up-down.
#define KIVP_IDC_SPLIT_WE 30980
#define KIVP_IDC_SPLIT_NS 30981
