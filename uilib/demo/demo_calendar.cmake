# The calendar button: a new one holds today; Page Up from 31 March and
# Enter give the button the last day of February.
set(kivdemo_out ${CMAKE_BINARY_DIR}/ui-artefacts)
zor_add_command_test(NAME kivdemo_calendar
  COMMAND kivdemo --calendar --profile ci-calendar --log ${kivdemo_out}/kivdemo_calendar.log
          --script "calendar date$<SEMICOLON> expect-log CALENDAR-TODAY$<SEMICOLON> calendar open$<SEMICOLON> snap ${kivdemo_out}/kivdemo_calendar.png$<SEMICOLON> calendar set 2024 3 31$<SEMICOLON> calendar key 0x0d$<SEMICOLON> calendar open$<SEMICOLON> calendar key 0x21$<SEMICOLON> calendar key 0x0d$<SEMICOLON> expect-log CALENDAR 2024-02-29$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
