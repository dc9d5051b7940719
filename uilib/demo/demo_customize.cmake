# kivdemo's customisation part (--customize): the library's customisation
# resources come in beside the host's.
target_sources(kivdemo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/demo_customize.rc)
file(GLOB kivdemo_customize_res CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/uilib/toolbars/customize/resources/*.rc
     ${PROJECT_SOURCE_DIR}/uilib/toolbars/customize/resources/*.h ${PROJECT_SOURCE_DIR}/uilib/toolbars/customize/resources/res/*)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/demo_customize.rc PROPERTIES OBJECT_DEPENDS "${kivdemo_customize_res}")

# The sheet: opening tells the frame (KIVTOOLBAR_CUSTOMIZE w=1) and switches
# customise mode on; the menus are catalogued by category without "&" and
# shortcuts, all commands sorted with their menu paths; the bars are listed
# checked; the pages are shot. Real drags while customising: Ctrl copies to
# the other bar, a plain drag moves, a drag off every bar deletes, a drop
# over the source bar's gripper is the bar's own and deletes nothing, and a
# command dragged from the Commands page lands on a bar.
# Closing tells the frame (w=0); outside customise mode an Alt drag moves a
# button and leaves the mode off.
set(kivdemo_customize_out ${CMAKE_BINARY_DIR}/ui-artefacts)
zor_add_command_test(NAME kivdemo_customize
  COMMAND kivdemo --customize --profile ci-customize --log ${kivdemo_customize_out}/kivdemo_customize.log
          --script "buttons Standard$<SEMICOLON> customize open$<SEMICOLON> expect-log MSG KIVTOOLBAR_CUSTOMIZE w=1*$<SEMICOLON> mode open$<SEMICOLON> expect-log MODE open on$<SEMICOLON> customize commands 0$<SEMICOLON> expect-log COMMANDS File: New, Open..., Save, Exit,$<SEMICOLON> customize commands 6$<SEMICOLON> expect-log COMMANDS All Commands: EditCopy, EditCut, EditFind..., EditPaste, EditUndo, FileExit, FileNew,*$<SEMICOLON> customize snap ${kivdemo_customize_out}/kivdemo_customize_commands.png$<SEMICOLON> customize list$<SEMICOLON> expect-log TOOLBARS Standard=1 Menu Bar=1 Custom=1$<SEMICOLON> customize snap ${kivdemo_customize_out}/kivdemo_customize_toolbars.png$<SEMICOLON> drag-button Standard 1 Custom 0 ctrl$<SEMICOLON> expect-log BUTTONS Standard 57600 57601 57603 | 57635*$<SEMICOLON> expect-log BUTTONS Custom 57601 57600 57601 57603 | 57635*$<SEMICOLON> drag-button Standard 0 Custom 2$<SEMICOLON> expect-log BUTTONS Standard 57601 57603 | 57635*$<SEMICOLON> expect-log BUTTONS Custom 57601 57600 57600 57601*$<SEMICOLON> drag-button Standard 0 off$<SEMICOLON> expect-log BUTTONS Standard 57603 | 57635*$<SEMICOLON> drag-button Standard 0 Standard -1$<SEMICOLON> expect-log DRAG began=1 cancelled=0 own=1*$<SEMICOLON> expect-no-log BUTTONS Standard | 57635*$<SEMICOLON> customize commands 6$<SEMICOLON> drag-command 0 Custom 0$<SEMICOLON> expect-log BUTTONS Custom 57634 57601 57600 57600*$<SEMICOLON> customize close$<SEMICOLON> expect-log MSG KIVTOOLBAR_CUSTOMIZE w=0*$<SEMICOLON> mode closed$<SEMICOLON> expect-log MODE closed off$<SEMICOLON> drag-button Standard 0 Custom 0 alt$<SEMICOLON> expect-log BUTTONS Standard | 57635*$<SEMICOLON> expect-log BUTTONS Custom 57603 57634 57601*$<SEMICOLON> mode alt$<SEMICOLON> expect-log MODE alt off$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)

# Damaged stored user tools: a list naming another class, a null object, a
# cut list and a huge count each leave kivdemo running with no tools, also
# through the first tool's command. Each run starts from its damaged value.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(kivdemo_tools_key "HKCU\\Software\\Zor\\ci-tools-damaged\\Settings")
  set(kivdemo_tools_cases
      "0100FFFF01000B0043537472696E674C69737401000178"  # another class (a string list)
      "01000000"                                        # a null object
      "0100FFFF01000D00434B69765055736572546F6F6C"      # cut after the tool's class name
      "FFFFFFFFFF7F")                                   # a count of 2^31 - 1 with nothing after it
  set(kivdemo_tools_script "")
  foreach(hex ${kivdemo_tools_cases})
    string(APPEND kivdemo_tools_script
      "${CMAKE_CROSSCOMPILING_EMULATOR} reg add '${kivdemo_tools_key}' /v Tools /t REG_BINARY /d ${hex} /f >/dev/null && "
      "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kivdemo> --profile ci-tools-damaged "
      "--log ${kivdemo_customize_out}/kivdemo_tools_damaged.log "
      "--script 'expect-log TOOLS 0$<SEMICOLON> cmd 32900$<SEMICOLON> handled 32900$<SEMICOLON> close' "
      "|| { echo 'kivdemo failed on the Tools value ${hex}'$<SEMICOLON> exit 1$<SEMICOLON> }$<SEMICOLON> ")
  endforeach()
  add_test(NAME kivdemo_tools_damaged COMMAND sh -c "${kivdemo_tools_script}")
  set_tests_properties(kivdemo_tools_damaged PROPERTIES LABELS gui TIMEOUT 180)
endif()
