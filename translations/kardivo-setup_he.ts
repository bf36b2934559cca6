<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he_IL">
<context>
    <name>Application</name>
    <message>
        <source>Orvel USB Kardivo III Setup V2.11</source>
        <translation>הגדרת Orvel USB Kardivo III גרסה 2.11</translation>
    </message>
</context>
<context>
    <name>BatchWindow</name>
    <message>
        <source>Program Each Reader</source>
        <translation>תכנות כל קורא</translation>
    </message>
    <message>
        <source>The setup cannot be copied for the batch: %1</source>
        <translation>לא ניתן להעתיק את ההגדרה לסדרה: %1</translation>
    </message>
    <message>
        <source>Setup to write</source>
        <translation>ההגדרה שתיכתב</translation>
    </message>
    <message>
        <source>Setup:</source>
        <translation>הגדרה:</translation>
    </message>
    <message>
        <source>SHA-256 of the setup</source>
        <translation>SHA-256 של ההגדרה</translation>
    </message>
    <message>
        <source>SHA-256:</source>
        <translation>SHA-256:</translation>
    </message>
    <message>
        <source>How many readers</source>
        <translation>כמה קוראים</translation>
    </message>
    <message>
        <source>until stopped</source>
        <translation>עד לעצירה</translation>
    </message>
    <message>
        <source>&amp;Readers:</source>
        <translation>&amp;קוראים:</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>קובץ יומן</translation>
    </message>
    <message>
        <source>&amp;Log file:</source>
        <translation>קובץ &amp;יומן:</translation>
    </message>
    <message>
        <source>&amp;Keep each reader&apos;s previous setup</source>
        <translation>&amp;שמור את ההגדרה הקודמת של כל קורא</translation>
    </message>
    <message>
        <source>Keep each reader&apos;s previous setup before programming</source>
        <translation>שמור את ההגדרה הקודמת של כל קורא לפני התכנות</translation>
    </message>
    <message>
        <source>Each reader&apos;s memory is read and kept in a file under %1 before it is written.</source>
        <translation>הזיכרון של כל קורא נקרא ונשמר בקובץ תחת %1 לפני שהוא נכתב.</translation>
    </message>
    <message>
        <source>Readers attached before this window opened are programmed only when ticked:</source>
        <translation>קוראים שחוברו לפני פתיחת החלון יתוכנתו רק כשיסומנו:</translation>
    </message>
    <message>
        <source>Readers attached before</source>
        <translation>קוראים שחוברו קודם</translation>
    </message>
    <message>
        <source>Readers of this batch</source>
        <translation>הקוראים של סדרה זו</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>התקן</translation>
    </message>
    <message>
        <source>Physical path</source>
        <translation>נתיב פיזי</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>מספר סידורי</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>התקדמות</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>תוצאה</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>שניות</translation>
    </message>
    <message>
        <source>Readers done and failed</source>
        <translation>קוראים שהושלמו ושנכשלו</translation>
    </message>
    <message>
        <source>State of the batch</source>
        <translation>מצב הסדרה</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;התחל</translation>
    </message>
    <message>
        <source>Start the batch</source>
        <translation>התחל את הסדרה</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>ע&amp;צור</translation>
    </message>
    <message>
        <source>Stop the batch</source>
        <translation>עצור את הסדרה</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;סגור</translation>
    </message>
    <message>
        <source>Close the window</source>
        <translation>סגור את החלון</translation>
    </message>
    <message>
        <source>Progress of %1</source>
        <translation>ההתקדמות של %1</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>ממתין</translation>
    </message>
    <message>
        <source>unplugged before its run</source>
        <translation>נותק לפני התכנות</translation>
    </message>
    <message>
        <source>programming</source>
        <translation>מתכנת</translation>
    </message>
    <message>
        <source>The log %1 cannot be written: %2<byte value="xd"/><byte value="xd"/>The runs go on without it.</source>
        <translation>לא ניתן לכתוב את היומן %1: %2<byte value="xd"/><byte value="xd"/>ההרצות ממשיכות בלעדיו.</translation>
    </message>
    <message>
        <source>done</source>
        <translation>הושלם</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>נעצר</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>נכשל</translation>
    </message>
    <message>
        <source>Done: %1  Failed: %2</source>
        <translation>הושלמו: %1  נכשלו: %2</translation>
    </message>
    <message>
        <source>Press Start: readers plugged in from now on are programmed as they arrive.</source>
        <translation>לחץ על התחל: קוראים שיחוברו מעתה יתוכנתו עם חיבורם.</translation>
    </message>
    <message>
        <source>Stopping: the runs under way are ending.</source>
        <translation>עוצר: התכנותים שבתהליך מסתיימים.</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>נעצר.</translation>
    </message>
    <message>
        <source>All %1 readers have had their run.</source>
        <translation>כל %1 הקוראים תוכנתו.</translation>
    </message>
    <message>
        <source>Plug in the next reader.</source>
        <translation>חבר את הקורא הבא.</translation>
    </message>
    <message>
        <source>The log %1 cannot be written. %2</source>
        <translation>לא ניתן לכתוב את היומן %1. %2</translation>
    </message>
    <message>
        <source>not started</source>
        <translation>לא התחיל</translation>
    </message>
    <message>
        <source>Readers are being programmed.<byte value="xd"/><byte value="xd"/>Stop their runs and close the window once they have ended?</source>
        <translation>קוראים מתוכנתים כעת.<byte value="xd"/><byte value="xd"/>לעצור את ההרצות שלהם ולסגור את החלון כשיסתיימו?</translation>
    </message>
    <message>
        <source>the reader was not found, or this user may not open it</source>
        <translation>הקורא לא נמצא, או שמשתמש זה אינו רשאי לפתוח אותו</translation>
    </message>
    <message>
        <source>the reader&apos;s memory differs from the setup after writing</source>
        <translation>זיכרון הקורא שונה מההגדרה לאחר הכתיבה</translation>
    </message>
    <message>
        <source>CRC error in the data to the reader: check the connection</source>
        <translation>שגיאת CRC בנתונים לקורא: בדוק את החיבור</translation>
    </message>
    <message>
        <source>verify error: the reader did not keep what was written</source>
        <translation>שגיאת אימות: הקורא לא שמר את מה שנכתב</translation>
    </message>
    <message>
        <source>no reply from the reader: check the connection</source>
        <translation>אין תשובה מהקורא: בדוק את החיבור</translation>
    </message>
    <message>
        <source>stopped by the user: not all data was programmed</source>
        <translation>נעצר על ידי המשתמש: לא כל הנתונים תוכנתו</translation>
    </message>
    <message>
        <source>the data could not be sent to the reader: check the connection</source>
        <translation>לא ניתן היה לשלוח את הנתונים לקורא: בדוק את החיבור</translation>
    </message>
    <message>
        <source>cannot start the command-line tool kardivo: not found beside kardivo-setup or on PATH</source>
        <translation>לא ניתן להפעיל את כלי שורת הפקודה kardivo: הוא לא נמצא לצד kardivo-setup או ב-PATH</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>סיבה</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;נסה שוב</translation>
    </message>
    <message>
        <source>Run the chosen failed reader again</source>
        <translation>הרץ שוב את הקורא הנבחר שנכשל</translation>
    </message>
    <message>
        <source>Open Log &amp;Folder</source>
        <translation>פתח את &amp;תיקיית היומן</translation>
    </message>
    <message>
        <source>Open the folder of the log file</source>
        <translation>פתח את התיקייה של קובץ היומן</translation>
    </message>
    <message>
        <source>cannot start the command-line tool kardivo: %1</source>
        <translation>לא ניתן להפעיל את כלי שורת הפקודה kardivo: %1</translation>
    </message>
    <message>
        <source>The reader %1 is no longer attached.</source>
        <translation>הקורא %1 כבר אינו מחובר.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be opened.</source>
        <translation>לא ניתן לפתוח את התיקייה %1.</translation>
    </message>
    <message>
        <source>The batch cannot run: %1</source>
        <translation>האצווה אינה יכולה לרוץ: %1</translation>
    </message>
</context>
<context>
    <name>ByteBudget</name>
    <message>
        <source>a typed space</source>
        <translation>רווח מוקלד</translation>
    </message>
    <message>
        <source>Too long: the reader holds at most %1 bytes</source>
        <translation>ארוך מדי: הקורא מחזיק לכל היותר %1 בתים</translation>
    </message>
    <message>
        <source>%1 / %2 bytes</source>
        <translation>%1 / %2 בתים</translation>
    </message>
    <message>
        <source>preamble: </source>
        <translation>פריאמבל: </translation>
    </message>
    <message>
        <source>postamble: </source>
        <translation>פוסטאמבל: </translation>
    </message>
    <message>
        <source>Names no reader key, types nothing - </source>
        <translation>אינו שם של מקש בקורא, לא יוקלד דבר - </translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>USB Kardivo III programming completed ok.</source>
        <translation>תכנות USB Kardivo III הושלם בהצלחה.</translation>
    </message>
    <message>
        <source>No Setup selected !! לא נבחרה אף הגדרה</source>
        <translation>לא נבחרה אף הגדרה !!</translation>
    </message>
    <message>
        <source>Make sure USB Kardivo III is connected, <byte value="xd"/>and press OK to start programming...</source>
        <translation>ודאו ש-USB Kardivo III מחובר,<byte value="xd"/>ולחצו אישור כדי להתחיל בתכנות...</translation>
    </message>
    <message>
        <source>USB Kardivo III not found.<byte value="xd"/><byte value="xd"/>Connect USB Kardivo III to USB Port and try again.</source>
        <translation>הקורא USB Kardivo III לא נמצא.<byte value="xd"/><byte value="xd"/>חברו את USB Kardivo III ליציאת USB ונסו שוב.</translation>
    </message>
    <message>
        <source>Not enough memory in USB Reader for Preamble !!</source>
        <translation>אין די זיכרון בקורא ה-USB עבור הפריאמבל !!</translation>
    </message>
    <message>
        <source>Not enough memory in USB Reader for Postamble !!</source>
        <translation>אין די זיכרון בקורא ה-USB עבור הפוסטאמבל !!</translation>
    </message>
    <message>
        <source>Old setup file. Started with default</source>
        <translation>קובץ הגדרות ישן. נפתח עם ברירת המחדל</translation>
    </message>
    <message>
        <source>Old MCR definitions file. Started with default</source>
        <translation>קובץ הגדרות קורא ישן. נפתח עם ברירת המחדל</translation>
    </message>
    <message>
        <source>Error writing setup file</source>
        <translation>שגיאה בכתיבת קובץ ההגדרות</translation>
    </message>
    <message>
        <source>CRC Error in data to USB Kardivo III! Check connection.</source>
        <translation>שגיאת CRC בנתונים אל USB Kardivo III! בדקו את החיבור.</translation>
    </message>
    <message>
        <source>User Abort!! Not all data was programmed !!!</source>
        <translation>בוטל על ידי המשתמש!! לא כל הנתונים תוכנתו !!!</translation>
    </message>
    <message>
        <source>Error sending data to USB Kardivo III !! Check connection.</source>
        <translation>שגיאה בשליחת נתונים אל USB Kardivo III !! בדקו את החיבור.</translation>
    </message>
    <message>
        <source>No such file</source>
        <translation>אין קובץ כזה</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>תיקייה</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>צינור בעל שם (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>שקע (socket)</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>התקן</translation>
    </message>
    <message>
        <source>%1<byte value="xd"/><byte value="xd"/>Press OK to try again.</source>
        <translation>%1<byte value="xd"/><byte value="xd"/>לחצו אישור כדי לנסות שוב.</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation>לא ניתן לפתוח את &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>לא ניתן לקרוא את &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;: %2</source>
        <translation>לא ניתן ליצור את &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>לא ניתן לכתוב את &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation>זה אינו קובץ רגיל אלא %1</translation>
    </message>
    <message>
        <source>The file name &quot;%1&quot; cannot be kept as the current setup file: it is longer than 255 bytes or holds characters outside code page 1255 (Hebrew). Choose a shorter name or a folder and name without such characters.</source>
        <translation>לא ניתן לשמור את שם הקובץ &quot;%1&quot; כקובץ ההגדרות הנוכחי: הוא ארוך מ-255 בתים או מכיל תווים שאינם בדף הקוד 1255 (עברית). בחרו שם קצר יותר, או תיקייה ושם ללא תווים כאלה.</translation>
    </message>
    <message>
        <source>Access to %1 was refused: this user may not use the device. Run &quot;kardivo doctor&quot; in a terminal: it tells why, and the one thing to do (most often: install the udev rule with scripts/install-udev-rule.sh as root, then unplug the reader and plug it in again).</source>
        <translation>הגישה אל %1 נדחתה: משתמש זה אינו רשאי להשתמש בהתקן. הריצו את הפקודה kardivo doctor במסוף: היא מסבירה מדוע, ומהו הדבר האחד שיש לעשות (לרוב: להתקין את כלל ה-udev בעזרת scripts/install-udev-rule.sh כמשתמש root, ואז לנתק את הקורא ולחבר אותו שוב).</translation>
    </message>
    <message>
        <source>%1 is not there: the device has gone.</source>
        <translation>ההתקן %1 אינו קיים: הוא נותק.</translation>
    </message>
    <message>
        <source>%1 is not a HID device node.</source>
        <translation>הנתיב %1 אינו צומת של התקן HID.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>לא ניתן לפתוח את %1: %2.</translation>
    </message>
    <message>
        <source>Error receiving data from USB Kardivo III Memory #%1 !!<byte value="xd"/><byte value="xd"/>  Check connection.</source>
        <translation>שגיאה בקבלת נתונים מ-USB Kardivo III, זיכרון #%1 !!<byte value="xd"/><byte value="xd"/>בדקו את החיבור.</translation>
    </message>
    <message>
        <source>Verify error in data write to USB Kardivo III<byte value="xd"/><byte value="xd"/>Memory %1 Written%2 Read=%3</source>
        <translation>שגיאת אימות בכתיבת נתונים אל USB Kardivo III<byte value="xd"/><byte value="xd"/>זיכרון %1: נכתב %2, נקרא %3</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>לשמור את השינויים ב-%1?</translation>
    </message>
    <message>
        <source>The setup file &quot;%1&quot; could not be loaded when the program started, and the window started with the default setup. Replace that file with the setup shown?<byte value="xd"/><byte value="xd"/>No keeps the file as it is and lets you save under another name.</source>
        <translation>לא ניתן היה לטעון את קובץ ההגדרות &quot;%1&quot; בהפעלת התוכנית, והחלון נפתח עם הגדרות ברירת המחדל. להחליף את הקובץ הזה בהגדרות המוצגות?<byte value="xd"/><byte value="xd"/>בחירה ב&quot;לא&quot; משאירה את הקובץ כפי שהוא ומאפשרת לשמור בשם אחר.</translation>
    </message>
    <message>
        <source>it is a symbolic link that belongs to another user</source>
        <translation>זהו קישור סמלי השייך למשתמש אחר</translation>
    </message>
    <message>
        <source>it is a symbolic link to a file that does not exist, and no file is created through a link</source>
        <translation>זהו קישור סמלי לקובץ שאינו קיים, ודרך קישור לא נוצר קובץ</translation>
    </message>
    <message>
        <source>Save the setup read from the reader?</source>
        <translation>לשמור את ההגדרה שנקראה מהקורא?</translation>
    </message>
    <message>
        <source>The reader holds a setup that the window cannot show exactly. It shows the setup as far as it goes; left out:<byte value="xd"/><byte value="xd"/>%1</source>
        <translation>הקורא מחזיק הגדרה שהחלון אינו יכול להציג במדויק. החלון מציג את ההגדרה ככל שניתן; מה שהושמט:<byte value="xd"/><byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>%1 the reader holds %2, the window shows %3</source>
        <translation>%1 בקורא %2, בחלון %3</translation>
    </message>
    <message>
        <source>The preferences could not be written to %1.</source>
        <translation>לא ניתן היה לכתוב את ההעדפות אל %1.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>לא ניתן היה לקרוא את %1: %2</translation>
    </message>
    <message>
        <source>%1 is not a saved reader memory: a reader&apos;s memory is exactly %2 bytes.</source>
        <translation>%1 אינו זיכרון קורא שמור: זיכרון של קורא הוא בדיוק %2 בתים.</translation>
    </message>
    <message>
        <source>The reader&apos;s setup could not be kept, so nothing was written to it.<byte value="xd"/><byte value="xd"/>%1</source>
        <translation>לא ניתן היה לשמור את ההגדרה הקודמת של הקורא, ולכן לא נכתב אליו דבר.<byte value="xd"/><byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>Every name for a backup in &quot;%1&quot; is taken.</source>
        <translation>כל השמות לגיבוי בתיקייה &quot;%1&quot; תפוסים.</translation>
    </message>
    <message>
        <source>the attached reader</source>
        <translation>הקורא המחובר</translation>
    </message>
    <message>
        <source>the reader %1</source>
        <translation>הקורא %1</translation>
    </message>
    <message>
        <source>the reader %1 (serial %2)</source>
        <translation>הקורא %1 (מספר סידורי %2)</translation>
    </message>
    <message>
        <source>Write the setup saved in %1 to %2?<byte value="xd"/><byte value="xd"/>What the reader holds now is replaced.</source>
        <translation>לכתוב את ההגדרה השמורה ב-%1 אל %2?<byte value="xd"/><byte value="xd"/>מה שהקורא מחזיק כעת יוחלף.</translation>
    </message>
    <message>
        <source>User Abort!! The reader&apos;s memory was not read.</source>
        <translation>בוטל על ידי המשתמש!! זיכרון הקורא לא נקרא.</translation>
    </message>
    <message>
        <source>The setup file %1 was changed by another program since it was opened. Replace it with the setup shown?</source>
        <translation>קובץ ההגדרות %1 שונה על ידי תוכנית אחרת מאז שנפתח. להחליף אותו בהגדרות המוצגות?</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(ריק)</translation>
    </message>
    <message>
        <source>The reader holds this setup.</source>
        <translation>הקורא מחזיק בהגדרה זו.</translation>
    </message>
    <message>
        <source>%1: this setup %2, the reader %3</source>
        <translation>%1: בהגדרה זו %2, בקורא %3</translation>
    </message>
    <message>
        <source>Memory addresses that differ: %1</source>
        <translation>כתובות זיכרון שונות: %1</translation>
    </message>
    <message>
        <source>The reader holds another setup than this one:<byte value="xd"/><byte value="xd"/>%1</source>
        <translation>הקורא מחזיק בהגדרה אחרת מזו:<byte value="xd"/><byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>%1 (and the part written could not be removed)</source>
        <translation>%1 (והחלק שנכתב לא ניתן להסרה)</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>QtUserInterface</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;כן</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;לא</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;שמירה</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;ללא שמירה</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>mcr config</source>
        <translation>הגדרות קורא</translation>
    </message>
    <message>
        <source>Restore Reader</source>
        <translation>שחזור זיכרון קורא</translation>
    </message>
    <message>
        <source>Saved reader memory</source>
        <translation>זיכרון קורא שמור</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>כל הקבצים</translation>
    </message>
    <message>
        <source>The reader&apos;s previous setup is kept in %1.</source>
        <translation>ההגדרה הקודמת של הקורא שמורה ב-%1.</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>פתח תיקייה</translation>
    </message>
    <message>
        <source>The folder %1 cannot be opened.</source>
        <translation>לא ניתן לפתוח את התיקייה %1.</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;החלפה</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>שמירה &amp;בשם...</translation>
    </message>
</context>
<context>
    <name>ReaderMemory</name>
    <message>
        <source>memory %1: usage code %2 is not in the key table</source>
        <translation>זיכרון %1: קוד השימוש %2 אינו בטבלת המקשים</translation>
    </message>
    <message>
        <source>memory %1: no key of the key table is typed with modifiers %2 and usage code %3</source>
        <translation>זיכרון %1: אף מקש בטבלת המקשים אינו מוקלד עם מקשי השינוי %2 וקוד השימוש %3</translation>
    </message>
    <message>
        <source>memory %1: a key group without its separator; the rest of the sequence is left out</source>
        <translation>זיכרון %1: קבוצת מקש ללא המפריד שלה; שאר הרצף הושמט</translation>
    </message>
    <message>
        <source>memory 0 holds %1 where every setup has 0x00</source>
        <translation>זיכרון 0 מכיל %1 במקום 0x00 שיש בכל הגדרה</translation>
    </message>
    <message>
        <source>memory 1 holds %1 where every setup has 0x5A</source>
        <translation>זיכרון 1 מכיל %1 במקום 0x5A שיש בכל הגדרה</translation>
    </message>
    <message>
        <source>memory 2 holds %1: bits that no track sets</source>
        <translation>זיכרון 2 מכיל %1: סיביות שאף מסלול אינו מדליק</translation>
    </message>
    <message>
        <source>memory 3 holds %1: no fixed setup has that number</source>
        <translation>זיכרון 3 מכיל %1: לאף הגדרה קבועה אין מספר זה</translation>
    </message>
    <message>
        <source>memory 4 holds %1: bits that no checksum option sets</source>
        <translation>זיכרון 4 מכיל %1: סיביות שאף אפשרות של סכום ביקורת אינה מדליקה</translation>
    </message>
    <message>
        <source>memory %1: the %2 goes on past the %3 bytes a setup holds; the rest is left out</source>
        <translation>זיכרון %1: %2 נמשך מעבר ל-%3 הבתים שהגדרה מכילה; השאר הושמט</translation>
    </message>
    <message>
        <source>memory %1: bytes after the end (0xFF) of the %2</source>
        <translation>זיכרון %1: בתים אחרי הסוף (0xFF) של %2</translation>
    </message>
    <message>
        <source>preamble</source>
        <translation>הפריאמבל</translation>
    </message>
    <message>
        <source>postamble</source>
        <translation>הפוסטאמבל</translation>
    </message>
    <message>
        <source>on</source>
        <translation>מופעל</translation>
    </message>
    <message>
        <source>off</source>
        <translation>כבוי</translation>
    </message>
    <message>
        <source>none (custom setup)</source>
        <translation>אין (הגדרה מותאמת)</translation>
    </message>
    <message>
        <source>ISO Track 1</source>
        <translation>מסלול ISO 1</translation>
    </message>
    <message>
        <source>ISO Track 2</source>
        <translation>מסלול ISO 2</translation>
    </message>
    <message>
        <source>ISO Track 3</source>
        <translation>מסלול ISO 3</translation>
    </message>
    <message>
        <source>AAMVA (Driver&apos;s License)</source>
        <translation>AAMVA (רישיון נהיגה)</translation>
    </message>
    <message>
        <source>Add CHECKSUM to data</source>
        <translation>הוסף CHECKSUM לנתונים</translation>
    </message>
    <message>
        <source>BF Special Checksum Mode</source>
        <translation>מצב Checksum מיוחד BF</translation>
    </message>
    <message>
        <source>Min characters in Track 2</source>
        <translation>מינימום תווים במסלול 2</translation>
    </message>
    <message>
        <source>Max characters in Track 2</source>
        <translation>מקסימום תווים במסלול 2</translation>
    </message>
    <message>
        <source>Send from position</source>
        <translation>שלח החל ממיקום</translation>
    </message>
    <message>
        <source>Number of characters to send</source>
        <translation>מספר התווים לשליחה</translation>
    </message>
    <message>
        <source>Track 2 preamble</source>
        <translation>פריאמבל מסלול 2</translation>
    </message>
    <message>
        <source>Track 2 postamble</source>
        <translation>פוסטאמבל מסלול 2</translation>
    </message>
    <message>
        <source>Fixed setup</source>
        <translation>הגדרה קבועה</translation>
    </message>
    <message>
        <source>memory %1</source>
        <translation>זיכרון %1</translation>
    </message>
</context>
<context>
    <name>ReaderMemoryMenu</name>
    <message>
        <source>Rea&amp;d from Reader</source>
        <translation>&amp;קריאה מהקורא</translation>
    </message>
    <message>
        <source>Res&amp;tore Reader…</source>
        <translation>שחזור &amp;זיכרון קורא…</translation>
    </message>
    <message>
        <source>&amp;Keep each reader&apos;s previous setup before programming</source>
        <translation>&amp;לשמור את ההגדרה הקודמת של כל קורא לפני תכנות</translation>
    </message>
    <message>
        <source>&amp;Compare with Reader</source>
        <translation>&amp;השווה עם הקורא</translation>
    </message>
</context>
<context>
    <name>RecentFilesMenu</name>
    <message>
        <source>Recent &amp;Files</source>
        <translation>קבצים &amp;אחרונים</translation>
    </message>
    <message>
        <source>No recent files</source>
        <translation>אין קבצים אחרונים</translation>
    </message>
</context>
<context>
    <name>RecordingArea</name>
    <message>
        <source>Click a sequence to record keys</source>
        <translation>לחץ על רצף כדי להקליט מקשים</translation>
    </message>
    <message>
        <source>Recording keys: Ctrl+Tab leaves</source>
        <translation>מקליט מקשים: Ctrl+Tab יוצא</translation>
    </message>
</context>
<context>
    <name>SwipeCheck</name>
    <message>
        <source>%1 of its characters type otherwise on %2 than on the US layout</source>
        <translation>%1 מהתווים מקלידים בפריסה %2 משהו אחר מאשר בפריסת US</translation>
    </message>
    <message>
        <source>types %1 on %2 where the setup expects %3</source>
        <translation>מקליד %1 בפריסה %2 כשההגדרה מצפה ל־%3</translation>
    </message>
    <message>
        <source>checked key by key</source>
        <translation>נבדק מקש אחר מקש</translation>
    </message>
    <message>
        <source>expected %1, nothing came</source>
        <translation>צפוי %1, לא הגיע דבר</translation>
    </message>
    <message>
        <source>expected nothing, came %1</source>
        <translation>לא צפוי דבר, הגיע %1</translation>
    </message>
    <message>
        <source>expected %1, came %2</source>
        <translation>צפוי %1, הגיע %2</translation>
    </message>
    <message>
        <source>checked loosely, as the reader&apos;s firmware decides what it sends of the card: %1 to %2 Track 2 characters</source>
        <translation>נבדק באופן כללי, כי קושחת הקורא קובעת מה היא שולחת מהכרטיס: %1 עד %2 תווי מסלול 2</translation>
    </message>
    <message>
        <source>no card data came</source>
        <translation>לא הגיעו נתוני כרטיס</translation>
    </message>
    <message>
        <source>%1 characters came, at least %2 expected</source>
        <translation>הגיעו %1 תווים, צפויים לפחות %2</translation>
    </message>
    <message>
        <source>%1 characters came, at most %2 expected</source>
        <translation>הגיעו %1 תווים, צפויים לכל היותר %2</translation>
    </message>
    <message>
        <source>%1 of them not Track 2 characters</source>
        <translation>%1 מהם אינם תווי מסלול 2</translation>
    </message>
    <message>
        <source>Preamble</source>
        <translation>פריאמבל</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>נתונים</translation>
    </message>
    <message>
        <source>Postamble</source>
        <translation>פוסטאמבל</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>; </source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>TStatusForm</name>
    <message>
        <source>Programming Orvel USB Kardivo III.  Please wait until completed...</source>
        <translation>מתכנת את Orvel USB Kardivo III.  נא להמתין לסיום...</translation>
    </message>
    <message>
        <source>Reading Orvel USB Kardivo III.  Please wait until completed...</source>
        <translation>קורא את Orvel USB Kardivo III.  נא להמתין לסיום...</translation>
    </message>
</context>
<context>
    <name>TformTestKeys</name>
    <message>
        <source>Test Keys</source>
        <translation>בדיקת מקשים</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגור</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>נקה</translation>
    </message>
    <message>
        <source>Check against the setup</source>
        <translation>בדיקה מול ההגדרה</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>אודות</translation>
    </message>
    <message>
        <source>Orvel USB Kardivo III</source>
        <translation>Orvel USB Kardivo III</translation>
    </message>
    <message>
        <source>Magnetic Card Reader Setup  </source>
        <translation>הגדרת קורא כרטיסים מגנטיים  </translation>
    </message>
    <message>
        <source>Version 2.00</source>
        <translation>גרסה 2.00</translation>
    </message>
    <message>
        <source>Copyright (C) Orvel. All rights reserved.</source>
        <translation>זכויות יוצרים (C) Orvel. כל הזכויות שמורות.</translation>
    </message>
    <message>
        <source>Orvel</source>
        <translation>Orvel</translation>
    </message>
    <message>
        <source>Telephone: see the maker&apos;s web site</source>
        <translation>טלפון: ראו באתר היצרן</translation>
    </message>
    <message>
        <source>Fax: see the maker&apos;s web site</source>
        <translation>פקס: ראו באתר היצרן</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;אישור</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>the link to the maker&apos;s web site; %1 is its address</comment>
        <translation>אתר: %1</translation>
    </message>
</context>
<context>
    <name>TfrmSettings</name>
    <message>
        <source>USB Kardivo II Setup Utility</source>
        <translation>תוכנת הגדרה ל-USB Kardivo II</translation>
    </message>
    <message>
        <source>Tracks Setup</source>
        <translation>הגדרת מסלולים</translation>
    </message>
    <message>
        <source>ISO Track 1</source>
        <translation>מסלול ISO 1</translation>
    </message>
    <message>
        <source>ISO Track 2</source>
        <translation>מסלול ISO 2</translation>
    </message>
    <message>
        <source>ISO Track 3</source>
        <translation>מסלול ISO 3</translation>
    </message>
    <message>
        <source>AAMVA (Driver&apos;s License)</source>
        <translation>AAMVA (רישיון נהיגה)</translation>
    </message>
    <message>
        <source>General Parameters</source>
        <translation>פרמטרים כלליים</translation>
    </message>
    <message>
        <source>Add CHECKSUM to data</source>
        <translation>הוסף CHECKSUM לנתונים</translation>
    </message>
    <message>
        <source>BF Special Checksum Mode</source>
        <translation>מצב Checksum מיוחד BF</translation>
    </message>
    <message>
        <source>Track 2 data format</source>
        <translation>תבנית נתוני מסלול 2</translation>
    </message>
    <message>
        <source>Min Characters Allowed in Track 2: </source>
        <translation>מינימום תווים במסלול 2: </translation>
    </message>
    <message>
        <source>Max Characters Allowed in Track 2: </source>
        <translation>מקסימום תווים במסלול 2: </translation>
    </message>
    <message>
        <source>Send from position:</source>
        <translation>שלח החל ממיקום:</translation>
    </message>
    <message>
        <source>Number of characters to send:</source>
        <translation>מספר התווים לשליחה:</translation>
    </message>
    <message>
        <source>Preamble &amp;&amp; Postamble Strings</source>
        <translation>מחרוזות פריאמבל ופוסטאמבל</translation>
    </message>
    <message>
        <source>Track 1 Preamble:</source>
        <translation>פריאמבל מסלול 1:</translation>
    </message>
    <message>
        <source>Track 1 Postamble:</source>
        <translation>פוסטאמבל מסלול 1:</translation>
    </message>
    <message>
        <source>Track 3 Preamble:</source>
        <translation>פריאמבל מסלול 3:</translation>
    </message>
    <message>
        <source>Track 3 Postamble:</source>
        <translation>פוסטאמבל מסלול 3:</translation>
    </message>
    <message>
        <source>Track 2 Preamble:</source>
        <translation>פריאמבל מסלול 2:</translation>
    </message>
    <message>
        <source>lblTrack2Preamble</source>
        <translation>lblTrack2Preamble</translation>
    </message>
    <message>
        <source>Track 2 Postamble:</source>
        <translation>פוסטאמבל מסלול 2:</translation>
    </message>
    <message>
        <source>lblTrack2Postamble</source>
        <translation>lblTrack2Postamble</translation>
    </message>
    <message>
        <source>&lt;-Delete</source>
        <translation>מחק מקש</translation>
    </message>
    <message>
        <source>None</source>
        <translation>ללא</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>F4</source>
        <translation>F4</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>F6</source>
        <translation>F6</translation>
    </message>
    <message>
        <source>F7</source>
        <translation>F7</translation>
    </message>
    <message>
        <source>F8</source>
        <translation>F8</translation>
    </message>
    <message>
        <source>F9</source>
        <translation>F9</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>F11</source>
        <translation>F11</translation>
    </message>
    <message>
        <source>F12</source>
        <translation>F12</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>PgUp</translation>
    </message>
    <message>
        <source>PgDn</source>
        <translation>PgDn</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>`</source>
        <translation>`</translation>
    </message>
    <message>
        <source>~</source>
        <translation>~</translation>
    </message>
    <message>
        <source>[</source>
        <translation>[</translation>
    </message>
    <message>
        <source>{</source>
        <translation>{</translation>
    </message>
    <message>
        <source>]</source>
        <translation>]</translation>
    </message>
    <message>
        <source>}</source>
        <translation>}</translation>
    </message>
    <message>
        <source>;</source>
        <translation>;</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>&apos;</source>
        <translation>&apos;</translation>
    </message>
    <message>
        <source>&quot;</source>
        <translation>&quot;</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>@</source>
        <translation>@</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>$</source>
        <translation>$</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>^</source>
        <translation>^</translation>
    </message>
    <message>
        <source>&amp;</source>
        <translation>&amp;</translation>
    </message>
    <message>
        <source>*</source>
        <translation>*</translation>
    </message>
    <message>
        <source>(</source>
        <translation>(</translation>
    </message>
    <message>
        <source>)</source>
        <translation>)</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>_</source>
        <translation>_</translation>
    </message>
    <message>
        <source>=</source>
        <translation>=</translation>
    </message>
    <message>
        <source>\</source>
        <translation>\</translation>
    </message>
    <message>
        <source>|</source>
        <translation>|</translation>
    </message>
    <message>
        <source>q</source>
        <translation>q</translation>
    </message>
    <message>
        <source>w</source>
        <translation>w</translation>
    </message>
    <message>
        <source>e</source>
        <translation>e</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>t</source>
        <translation>t</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>u</source>
        <translation>u</translation>
    </message>
    <message>
        <source>i</source>
        <translation>i</translation>
    </message>
    <message>
        <source>o</source>
        <translation>o</translation>
    </message>
    <message>
        <source>p</source>
        <translation>p</translation>
    </message>
    <message>
        <source>a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>d</source>
        <translation>d</translation>
    </message>
    <message>
        <source>f</source>
        <translation>f</translation>
    </message>
    <message>
        <source>g</source>
        <translation>g</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>j</source>
        <translation>j</translation>
    </message>
    <message>
        <source>k</source>
        <translation>k</translation>
    </message>
    <message>
        <source>l</source>
        <translation>l</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>c</source>
        <translation>c</translation>
    </message>
    <message>
        <source>v</source>
        <translation>v</translation>
    </message>
    <message>
        <source>b</source>
        <translation>b</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Add key</source>
        <translation>הוסף מקש</translation>
    </message>
    <message>
        <source>Select Reader Setup - בחר את ההגדרה המתאימה</source>
        <translation>בחר את ההגדרה המתאימה לקורא</translation>
    </message>
    <message>
        <source>1. MCR Data + Enter</source>
        <translation>1. נתוני הכרטיס + Enter</translation>
    </message>
    <message>
        <source>2. MCR Data without Enter</source>
        <translation>2. נתוני הכרטיס ללא Enter</translation>
    </message>
    <message>
        <source>3. Macabbi/Clicks - קופת חולים/קליקס/מכבי</source>
        <translation>3. Macabbi/Clicks - קופת חולים/קליקס/מכבי</translation>
    </message>
    <message>
        <source>4. Analiza/Yarpa - אנליזה/ירפא/בתי מרקחת</source>
        <translation>4. Analiza/Yarpa - אנליזה/ירפא/בתי מרקחת</translation>
    </message>
    <message>
        <source>5. BF + ?/NetPOS</source>
        <translation>5. BF + ?/NetPOS</translation>
    </message>
    <message>
        <source>6. Hashavshevet - חשבשבת</source>
        <translation>6. Hashavshevet - חשבשבת</translation>
    </message>
    <message>
        <source>7. Tranzila - טרנזילה</source>
        <translation>7. Tranzila - טרנזילה</translation>
    </message>
    <message>
        <source>8. IBM קופה רושמת</source>
        <translation>8. IBM קופה רושמת</translation>
    </message>
    <message>
        <source>9. ? + MCR Data</source>
        <translation>9. ? + נתוני הכרטיס</translation>
    </message>
    <message>
        <source>10. NIKUV - ניקוב</source>
        <translation>10. NIKUV - ניקוב</translation>
    </message>
    <message>
        <source>11. ISUMIM - א.ח יישומים</source>
        <translation>11. ISUMIM - א.ח יישומים</translation>
    </message>
    <message>
        <source>Program Orvel USB Kardivo III</source>
        <translation>תכנת את Orvel USB Kardivo III</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>קרא</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;קובץ</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;אודות</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;חדש</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;פתח</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;שמור</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>שמור &amp;בשם...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;יציאה</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>&amp;בדיקה</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;אודות...</translation>
    </message>
    <message>
        <source> **  %1 Detected **</source>
        <translation> **  זוהה %1 **</translation>
    </message>
    <message>
        <source>Min Characters Allowed in Track 2</source>
        <translation>מינימום תווים במסלול 2</translation>
    </message>
    <message>
        <source>Max Characters Allowed in Track 2</source>
        <translation>מקסימום תווים במסלול 2</translation>
    </message>
    <message>
        <source>Send from position</source>
        <translation>שלח החל ממיקום</translation>
    </message>
    <message>
        <source>Number of characters to send</source>
        <translation>מספר התווים לשליחה</translation>
    </message>
    <message>
        <source>Track 2 preamble keys</source>
        <translation>מקשי הפריאמבל של מסלול 2</translation>
    </message>
    <message>
        <source>Track 2 postamble keys</source>
        <translation>מקשי הפוסטאמבל של מסלול 2</translation>
    </message>
    <message>
        <source>On-screen keyboard</source>
        <translation>מקלדת על המסך</translation>
    </message>
    <message>
        <source>Modifier of the added key</source>
        <translation>מקש משנה למקש המתווסף</translation>
    </message>
    <message>
        <source>Key to add</source>
        <translation>מקש להוספה</translation>
    </message>
    <message>
        <source>Readers found</source>
        <translation>קוראים שנמצאו</translation>
    </message>
    <message>
        <source>&amp;Custom Setup</source>
        <translation>הגדרה &amp;מותאמת</translation>
    </message>
    <message>
        <source>F&amp;ixed Setup</source>
        <translation>הגדרה קב&amp;ועה</translation>
    </message>
    <message>
        <source>What the Track 2 preamble types</source>
        <translation>מה שהפריאמבל של מסלול 2 מקליד</translation>
    </message>
    <message>
        <source>What the Track 2 postamble types</source>
        <translation>מה שהפוסטאמבל של מסלול 2 מקליד</translation>
    </message>
    <message>
        <source>The keyboard layout of the computer the reader types into</source>
        <translation>פריסת המקלדת של המחשב שהקורא מקליד אליו</translation>
    </message>
    <message>
        <source>Program &amp;Each Reader…</source>
        <translation>&amp;תכנות כל קורא…</translation>
    </message>
    <message>
        <source>Choose a fixed setup first, or the custom setup.</source>
        <translation>בחר תחילה הגדרה קבועה, או את ההגדרה המותאמת.</translation>
    </message>
    <message>
        <source>Custom setup (%1)</source>
        <translation>הגדרה מותאמת (%1)</translation>
    </message>
    <message>
        <source>Fixed setup %1: %2</source>
        <translation>הגדרה קבועה %1: %2</translation>
    </message>
    <message>
        <source>Setup read from the reader</source>
        <translation>הגדרה שנקראה מהקורא</translation>
    </message>
    <message>
        <source>Readers are being programmed.<byte value="xd"/><byte value="xd"/>Stop their runs and end the program once they have ended?</source>
        <translation>קוראים מתוכנתים כעת.<byte value="xd"/><byte value="xd"/>לעצור את ההרצות שלהם ולסיים את התוכנית כשיסתיימו?</translation>
    </message>
</context>
<context>
    <name>TouchKeyboard</name>
    <message>
        <source>%1 key</source>
        <translation>מקש %1</translation>
    </message>
</context>
<context>
    <name>TypedKeysLine</name>
    <message>
        <source>Typed differently than on a US keyboard: %1</source>
        <translation>מוקלד אחרת מאשר במקלדת אמריקאית: %1</translation>
    </message>
</context>
<context>
    <name>TypingPreview</name>
    <message>
        <source>%1 (this computer)</source>
        <translation>%1 (מחשב זה)</translation>
    </message>
    <message>
        <source>Types on: %1</source>
        <translation>מקליד בפריסה: %1</translation>
    </message>
    <message>
        <source>%1 (%2, this computer)</source>
        <translation>%1 (%2, מחשב זה)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
</TS>
