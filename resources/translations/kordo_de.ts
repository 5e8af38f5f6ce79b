<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="de">
<context>
    <name>AppBase</name>
    <message>
        <location filename="../../app/appbase.cpp" line="386" />
        <source>Control signal lost</source>
        <translation>Steuersignal verloren</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="404" />
        <source>Log file is not created</source>
        <translation>Die Protokolldatei wurde nicht angelegt</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="407" />
        <source>Data is not written to log file!</source>
        <translation>Daten wurden nicht in die Protokolldatei geschrieben!</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="421" />
        <source>Error: 0x%1</source>
        <translation>Fehler: 0x%1</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="424" />
        <source>Could not be read from the device: %1</source>
        <translation>Vom Gerät konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="489" />
        <source>Parameteres are send to the device, now</source>
        <translation>Die Parameter werden gerade an das Gerät gesendet</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="495" />
        <source>Motor identification is still running</source>
        <translation>Die Motoridentifikation läuft noch</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="502" />
        <source>Please disable control first</source>
        <translation>Bitte zuerst die Steuerung abschalten</translation>
    </message>
    <message>
        <location filename="../../app/appbase.cpp" line="508" />
        <source>Firmware update is still running</source>
        <translation>Die Firmware-Aktualisierung läuft noch</translation>
    </message>
</context>
<context>
    <name>BackupsCommand</name>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="33" />
        <source>The backups in %1 cannot be read: %2</source>
        <translation>Die Sicherungen in %1 können nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="54" />
        <source>Backups kept in files (the database could not take them):</source>
        <translation>In Dateien aufbewahrte Sicherungen (die Datenbank konnte sie nicht aufnehmen):</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="60" />
        <source>No settings backups.</source>
        <translation>Keine Einstellungssicherungen.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="60" />
        <source>No settings backups of the controller %1.</source>
        <translation>Keine Einstellungssicherungen des Reglers %1.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="75" />
        <source>The backups in %1 cannot be pruned: %2</source>
        <translation>Die Sicherungen in %1 können nicht ausgedünnt werden: %2</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="78" />
        <source>Settings backups older than %1 days removed: %2.</source>
        <translation>Entfernte Einstellungssicherungen, älter als %1 Tage: %2.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="93" />
        <source>The settings file %1 cannot be opened.</source>
        <translation>Die Einstellungsdatei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="98" />
        <source>The file %1 holds no ESC settings.</source>
        <translation>Die Datei %1 enthält keine ESC-Einstellungen.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="106" />
        <source>The file %1 names no setting the controller knows.</source>
        <translation>Die Datei %1 nennt keine Einstellung, die der Regler kennt.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="111" />
        <source>Values of the file %1 are out of range: %2</source>
        <translation>Werte der Datei %1 liegen außerhalb des Bereichs: %2</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="159" />
        <source>No controller was found on %1.</source>
        <translation>An %1 wurde kein Regler gefunden.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="163" />
        <source>The controller's settings could not be read.</source>
        <translation>Die Einstellungen des Reglers konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="175" />
        <source>%1 (from its hardware)</source>
        <translation>%1 (aus seiner Hardware)</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="179" />
        <source>Controller %1 on %2, settings file %3</source>
        <translation>Regler %1 an %2, Einstellungsdatei %3</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="181" />
        <source>The controller holds the settings of the file.</source>
        <translation>Der Regler hat die Einstellungen der Datei.</translation>
    </message>
    <message>
        <location filename="../../cli/backupscommand.cpp" line="187" />
        <source>Fields that differ: %1.</source>
        <translation>Abweichende Felder: %1.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <location filename="../../app/commandline.cpp" line="11" />
        <source>Configuration and diagnostics for the Kordo motor controller.</source>
        <translation>Konfiguration und Diagnose für den Kordo-Motorregler.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="14" />
        <source>Run on the built-in simulated controller.</source>
        <translation>Mit dem eingebauten simulierten Regler arbeiten.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="16" />
        <source>Add a serial port; a serial number starting with AE marks the maker's adapter.</source>
        <translation>Eine serielle Schnittstelle hinzufügen; eine Seriennummer, die mit AE beginnt, kennzeichnet den Adapter des Herstellers.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="19" />
        <source>Keep settings, logs and the motor database in this directory.</source>
        <translation>Einstellungen, Protokolle und Motordatenbank in diesem Verzeichnis ablegen.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="22" />
        <source>Write the motors of the database to a motor file and exit.</source>
        <translation>Die Motoren der Datenbank in eine Motordatei schreiben und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="25" />
        <source>With --export-motors: export only this motor (repeatable). Otherwise: write this motor from the database into the controllers on the ports.</source>
        <translation>Mit --export-motors: nur diesen Motor exportieren (wiederholbar). Sonst: diesen Motor aus der Datenbank in die Regler an den Ports schreiben.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="29" />
        <source>Read the motors of a motor file into the database and exit.</source>
        <translation>Die Motoren einer Motordatei in die Datenbank einlesen und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="32" />
        <source>With --import-motors: replace the whole motor list instead of adding.</source>
        <translation>Mit --import-motors: die ganze Motorliste ersetzen statt zu ergänzen.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="34" />
        <source>List the serial ports, tell the maker's adapter and whether each can be opened, and exit.</source>
        <translation>Die seriellen Anschlüsse auflisten, den Adapter des Herstellers erkennen, angeben, ob sich jeder öffnen lässt, und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="36" />
        <source>Write a support bundle (zip) for whoever helps you, and exit.</source>
        <translation>Ein Support-Paket (zip) für Ihre Helfer schreiben und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="39" />
        <source>Write a firmware image into the connected controller (or the one waiting in its bootloader), or into the controllers on several ports at once, and exit: 0 when every controller succeeded.</source>
        <translation>Ein Firmware-Abbild in den angeschlossenen Regler (oder den in seinem Bootloader wartenden) oder gleichzeitig in die Regler an mehreren Anschlüssen schreiben und beenden: 0, wenn jeder Regler erfolgreich war.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="181" />
        <source>Give only one of --export-motors, --import-motors, --list-ports, --support-bundle and --flash or --settings.</source>
        <translation>Geben Sie nur eine der Optionen --export-motors, --import-motors, --list-ports, --support-bundle und --flash oder --settings an.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="44" />
        <source>Write an ESC settings file into the controllers on the ports (after --flash), each write confirmed by the controller, and exit: 0 when every port succeeded.</source>
        <translation>Eine ESC-Einstellungsdatei in die Regler an den Ports schreiben (nach --flash), jeden Schreibvorgang vom Regler bestätigt, und beenden: 0, wenn jeder Port erfolgreich war.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="48" />
        <source>With --flash, --settings or --motor: work on every port of the maker's adapter at once.</source>
        <translation>Mit --flash, --settings oder --motor: an allen Ports des Herstelleradapters gleichzeitig arbeiten.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="51" />
        <source>With --flash, --settings or --motor: write the summary table as CSV.</source>
        <translation>Mit --flash, --settings oder --motor: die Übersichtstabelle als CSV schreiben.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="57" />
        <source>With --flash, --settings, --motor, --sync-results or --history: keep the results in this PostgreSQL database instead of the data directory's.</source>
        <translation>Mit --flash, --settings, --motor, --sync-results oder --history: die Ergebnisse in dieser PostgreSQL-Datenbank statt in der des Datenverzeichnisses führen.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="61" />
        <source>Send the results waiting in the outbox to the results database, and exit.</source>
        <translation>Die im Postausgang wartenden Ergebnisse an die Ergebnisdatenbank senden und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="63" />
        <source>Print every recorded run for one controller, newest first, and exit.</source>
        <translation>Jeden festgehaltenen Lauf eines Reglers ausgeben, den neuesten zuerst, und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="66" />
        <source>With --flash, --settings, --motor, --list-ports or --history: print one JSON object per line instead of text.</source>
        <translation>Mit --flash, --settings, --motor, --list-ports oder --history: ein JSON-Objekt pro Zeile statt Text ausgeben.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="111" />
        <source>Unexpected argument: %1</source>
        <translation>Unerwartetes Argument: %1</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="177" />
        <source>--export-motors and --import-motors cannot be combined.</source>
        <translation>--export-motors und --import-motors können nicht kombiniert werden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="189" />
        <source>The firmware file name is empty.</source>
        <translation>Der Name der Firmware-Datei ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="195" />
        <source>The support bundle file name is empty.</source>
        <translation>Der Dateiname des Support-Pakets ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="172" />
        <location filename="../../app/commandline.cpp" line="210" />
        <source>The settings file name is empty.</source>
        <translation>Der Name der Einstellungsdatei ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="73" />
        <source>List the settings backups (id, time, serial number, firmware, reason), of one controller when its serial number follows, and exit.</source>
        <translation>Die Einstellungssicherungen auflisten (Nummer, Zeit, Seriennummer, Firmware, Anlass), die eines Reglers, wenn seine Seriennummer folgt, und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="76" />
        <source>Remove the settings backups older than DAYS days, and exit.</source>
        <translation>Die Einstellungssicherungen entfernen, die älter als DAYS Tage sind, und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="79" />
        <source>Write a settings backup (its number, or a backup file the database could not take) back into its controller on --port (each write confirmed and read back), and exit: 0 on success.</source>
        <translation>Eine Einstellungssicherung (ihre Nummer oder eine Sicherungsdatei, die die Datenbank nicht aufnehmen konnte) in ihren Regler an --port zurückschreiben (jeder Schreibvorgang bestätigt und zurückgelesen) und beenden: 0 bei Erfolg.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="84" />
        <source>Print the fields in which the controller on --port differs from a settings file, and exit: 0 when equal, 1 when they differ, 2 on an error.</source>
        <translation>Die Felder ausgeben, in denen der Regler an --port von einer Einstellungsdatei abweicht, und beenden: 0 bei Gleichheit, 1 bei Abweichungen, 2 bei einem Fehler.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="92" />
        <source>Record everything on the serial line (both directions, with time stamps) into a pcap file for Wireshark or --decode.</source>
        <translation>Alles auf der seriellen Leitung (beide Richtungen, mit Zeitstempeln) in eine pcap-Datei für Wireshark oder --decode aufzeichnen.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="96" />
        <source>Print a line capture as text (time, direction, message, fields) and exit.</source>
        <translation>Eine Leitungsaufzeichnung als Text ausgeben (Zeit, Richtung, Nachricht, Felder) und beenden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="136" />
        <source>Give --backups, --prune-backups, --restore-backup or --diff-settings alone (with --port and --data-dir).</source>
        <translation>Geben Sie --backups, --prune-backups, --restore-backup oder --diff-settings allein an (mit --port und --data-dir).</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="141" />
        <source>--restore-backup and --diff-settings work on one controller: name its port with --port.</source>
        <translation>--restore-backup und --diff-settings arbeiten mit einem Regler: nennen Sie seinen Port mit --port.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="143" />
        <source>--backups and --prune-backups take no --port.</source>
        <translation>--backups und --prune-backups nehmen kein --port.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="150" />
        <source>The serial number %1 is not a number.</source>
        <translation>Die Seriennummer %1 ist keine Zahl.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="155" />
        <source>The number of days %1 is not a whole number of 0 or more.</source>
        <translation>Die Anzahl der Tage %1 ist keine ganze Zahl von 0 oder mehr.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="161" />
        <source>The backup %1 is not a backup number (see --backups).</source>
        <translation>%1 ist keine Sicherungsnummer (siehe --backups).</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="166" />
        <source>The backup file name is empty.</source>
        <translation>Der Name der Sicherungsdatei ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="212" />
        <source>The report file name is empty.</source>
        <translation>Der Name der Berichtsdatei ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="222" />
        <source>The motor name is empty.</source>
        <translation>Der Motorname ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="224" />
        <source>Give one --motor for the controllers.</source>
        <translation>Geben Sie für die Regler ein --motor an.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="226" />
        <source>--all-adapters and --report are used only with --flash, --settings or --motor.</source>
        <translation>--all-adapters und --report werden nur mit --flash, --settings oder --motor verwendet.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="229" />
        <source>--motor is used with --export-motors, or with --port, --flash or --settings.</source>
        <translation>--motor wird mit --export-motors oder mit --port, --flash oder --settings verwendet.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="231" />
        <source>--overwrite is used only with --import-motors.</source>
        <translation>--overwrite gilt nur zusammen mit --import-motors.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="234" />
        <source>--decode cannot be combined with another command or with --capture.</source>
        <translation>--decode kann nicht mit einem anderen Befehl oder mit --capture kombiniert werden.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="238" />
        <location filename="../../app/commandline.cpp" line="243" />
        <source>The capture file name is empty.</source>
        <translation>Der Name der Aufzeichnungsdatei ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="248" />
        <source>The motor file name is empty.</source>
        <translation>Der Name der Motordatei ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="255" />
        <source>Give --sync-results or --history alone, with --results-db or --data-dir at most (and --json with --history).</source>
        <translation>Geben Sie --sync-results oder --history allein an, höchstens mit --results-db oder --data-dir (und --json mit --history).</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="261" />
        <source>The serial number for --history is empty.</source>
        <translation>Die Seriennummer für --history ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="269" />
        <source>--results-db is used only with --flash, --settings, --motor, --sync-results or --history.</source>
        <translation>--results-db wird nur mit --flash, --settings, --motor, --sync-results oder --history verwendet.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="271" />
        <source>The results database URL is empty.</source>
        <translation>Die URL der Ergebnisdatenbank ist leer.</translation>
    </message>
    <message>
        <location filename="../../app/commandline.cpp" line="274" />
        <source>--json is used only with --flash, --settings, --motor, --list-ports or --history.</source>
        <translation>--json wird nur mit --flash, --settings, --motor, --list-ports oder --history verwendet.</translation>
    </message>
</context>
<context>
    <name>ControlPage</name>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="35" />
        <source>Curve 1</source>
        <translation>Kurve 1</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="45" />
        <source>Curve 2</source>
        <translation>Kurve 2</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="62" />
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="65" />
        <source>Uncheck to freeze the plot; the values keep updating</source>
        <translation>Abwählen hält das Diagramm an; die Werte laufen weiter</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="78" />
        <source>Save plot...</source>
        <translation>Diagramm speichern...</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="81" />
        <source>Save the plot as a PNG image</source>
        <translation>Das Diagramm als PNG-Bild speichern</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="88" />
        <source>Save samples...</source>
        <translation>Messwerte speichern...</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="91" />
        <source>Save the samples of this run as a CSV table</source>
        <translation>Die Messwerte dieses Laufs als CSV-Tabelle speichern</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="100" />
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="106" />
        <source>Speed</source>
        <translation>Drehzahl</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="130" />
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="154" />
        <source>V-Dc</source>
        <translation>V-DC</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="178" />
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="202" />
        <source>Torque</source>
        <translation>Drehmoment</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="226" />
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="250" />
        <source>Pwm</source>
        <translation>PWM</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="274" />
        <source>Rs</source>
        <translation>Rs</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="298" />
        <source>Flux</source>
        <translation>Fluss</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="322" />
        <source>Temp</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="349" />
        <source>Duty cycle</source>
        <translation>Tastverhältnis</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="355" />
        <source>Enable control</source>
        <translation>Steuerung aktivieren</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="406" />
        <source>Dead Band</source>
        <translation>Totband</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="444" />
        <source>Tuning</source>
        <translation>Abstimmung</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="451" />
        <source>Toggling</source>
        <translation>Wechselbetrieb</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.ui" line="458" />
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="324" />
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="325" />
        <source>Stop the motor (Esc)</source>
        <translation>Motor anhalten (Esc)</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="558" />
        <source>Motor stopped</source>
        <translation>Motor angehalten</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="591" />
        <source>Controller params tuninig is stopped because motor has not propeler or propeler is inconvenient. You can set approximation of params or default params</source>
        <translation>Die Abstimmung der Reglerparameter wurde beendet, weil der Motor keinen oder einen ungeeigneten Propeller hat. Sie können genäherte Parameter oder die Standardparameter setzen</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="629" />
        <source>Save plot</source>
        <translation>Diagramm speichern</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="629" />
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="633" />
        <source>The plot could not be saved to %1</source>
        <translation>Das Diagramm konnte nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="636" />
        <source>Plot saved to %1</source>
        <translation>Diagramm in %1 gespeichert</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="641" />
        <source>Save samples</source>
        <translation>Messwerte speichern</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="641" />
        <source>CSV tables (*.csv)</source>
        <translation>CSV-Tabellen (*.csv)</translation>
    </message>
    <message>
        <location filename="../../tuning/ui/controlpage.cpp" line="646" />
        <source>The samples could not be saved to %1: %2</source>
        <translation>Die Messwerte konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message numerus="yes">
        <location filename="../../tuning/ui/controlpage.cpp" line="651" />
        <source>%n samples saved to %1</source>
        <translation>
            <numerusform>%n Messwert in %1 gespeichert</numerusform>
            <numerusform>%n Messwerte in %1 gespeichert</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DataDirectory</name>
    <message>
        <location filename="../../app/datadirectory.cpp" line="63" />
        <source>The data directory %1 cannot be created or written to.</source>
        <translation>Das Datenverzeichnis %1 kann nicht angelegt oder beschrieben werden.</translation>
    </message>
    <message>
        <location filename="../../app/datadirectory.cpp" line="74" />
        <source>No data directory can be written: neither %1 nor %2.</source>
        <translation>Kein Datenverzeichnis ist beschreibbar: weder %1 noch %2.</translation>
    </message>
    <message>
        <location filename="../../app/datadirectory.cpp" line="122" />
        <source>The directory %1 cannot be created.</source>
        <translation>Das Verzeichnis %1 kann nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>DbManager</name>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="117" />
        <source>The motor name is empty.</source>
        <translation>Der Motorname ist leer.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="120" />
        <source>The motor name "%1" contains ";", which a motor name must not contain.</source>
        <translation>Der Motorname "%1" enthält ";", das ein Motorname nicht enthalten darf.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="122" />
        <source>The motor name contains a line break, which a motor name must not contain.</source>
        <translation>Der Motorname enthält einen Zeilenumbruch, den ein Motorname nicht enthalten darf.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="150" />
        <source>the SQLite driver is missing</source>
        <translation>der SQLite-Treiber fehlt</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="156" />
        <source>There is no motor database: no directory for it can be used. Motors cannot be listed, stored or exchanged.</source>
        <translation>Es gibt keine Motordatenbank: Für sie kann kein Verzeichnis verwendet werden. Motoren können weder aufgelistet noch gespeichert oder ausgetauscht werden.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="163" />
        <source>its directory does not exist</source>
        <translation>ihr Verzeichnis existiert nicht</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="174" />
        <source>there is no database file, and none can be created there</source>
        <translation>es gibt keine Datenbankdatei, und dort kann keine angelegt werden</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="225" />
        <source>the table %1 lacks columns</source>
        <translation>der Tabelle %1 fehlen Spalten</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="282" />
        <source>The motor database %1 cannot be used: %2. Motors cannot be listed, stored or exchanged.</source>
        <translation>Die Motordatenbank %1 ist nicht nutzbar: %2. Motoren können weder aufgelistet noch gespeichert oder ausgetauscht werden.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="292" />
        <source>The motor database %1 cannot be written: %2. Motors can be listed and exported, but not stored, renamed, removed or imported.</source>
        <translation>Die Motordatenbank %1 ist nicht beschreibbar: %2. Motoren können aufgelistet und exportiert, aber nicht gespeichert, umbenannt, gelöscht oder importiert werden.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="301" />
        <source>The motor database %1 is in use by another program. Motors cannot be stored, renamed, removed or imported until it is free; the program tries again by itself.</source>
        <translation>Die Motordatenbank %1 wird von einem anderen Programm benutzt. Motoren können erst gespeichert, umbenannt, gelöscht oder importiert werden, wenn sie frei ist; das Programm versucht es selbst erneut.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="313" />
        <source>The motor database %1 is damaged (%2). Its motors cannot be read. Move the file away to start a new motor database.</source>
        <translation>Die Motordatenbank %1 ist beschädigt (%2). Ihre Motoren können nicht gelesen werden. Verschieben Sie die Datei, um eine neue Motordatenbank zu beginnen.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="590" />
        <source>The motor was not stored: the motor database %1 is in use by another program. It is stored as soon as the database is free again.</source>
        <translation>Der Motor wurde nicht gespeichert: Die Motordatenbank %1 wird von einem anderen Programm benutzt. Er wird gespeichert, sobald die Datenbank wieder frei ist.</translation>
    </message>
    <message>
        <location filename="../../motors/dbmanager.cpp" line="628" />
        <source>Unknown motor %1</source>
        <translation>Unbekannter Motor %1</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <location filename="../../device/device.cpp" line="122" />
        <source>PWM input settings</source>
        <translation>PWM-Eingangseinstellungen</translation>
    </message>
    <message>
        <location filename="../../device/device.cpp" line="124" />
        <source>motion settings</source>
        <translation>Bewegungseinstellungen</translation>
    </message>
    <message>
        <location filename="../../device/device.cpp" line="126" />
        <source>motor parameters</source>
        <translation>Motorparameter</translation>
    </message>
    <message>
        <location filename="../../device/device.cpp" line="128" />
        <source>motor data</source>
        <translation>Motordaten</translation>
    </message>
    <message>
        <location filename="../../device/device.cpp" line="130" />
        <source>motor hours</source>
        <translation>Motorstunden</translation>
    </message>
</context>
<context>
    <name>DeviceRecords</name>
    <message>
        <location filename="../../wire/records.cpp" line="537" />
        <source>Hw</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="538" />
        <source>Eeprom</source>
        <translation>EEPROM</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="539" />
        <source>Undervoltage</source>
        <translation>Unterspannung</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="540" />
        <source>Overvoltage</source>
        <translation>Überspannung</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="541" />
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="542" />
        <source>Params</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="543" />
        <source>Wrong Rs</source>
        <translation>Falscher Rs</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="544" />
        <source>Watchdog</source>
        <translation>Watchdog</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="545" />
        <source>Valid data</source>
        <translation>Gültige Daten</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="546" />
        <location filename="../../wire/records.cpp" line="556" />
        <source>Overtemp ESC</source>
        <translation>Übertemperatur Regler</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="547" />
        <source>Phase A</source>
        <translation>Phase A</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="548" />
        <source>Phase B</source>
        <translation>Phase B</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="549" />
        <source>Phase C</source>
        <translation>Phase C</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="550" />
        <source>DRV</source>
        <translation>Treiber</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="551" />
        <source>Signal diff</source>
        <translation>Signaldifferenz</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="552" />
        <source>DRV setup</source>
        <translation>Treibereinstellung</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="557" />
        <source>Demagnization</source>
        <translation>Entmagnetisierung</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="558" />
        <source>Motor stop</source>
        <translation>Motorstillstand</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="562" />
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="563" />
        <source>Torque</source>
        <translation>Drehmoment</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="564" />
        <source>Speed</source>
        <translation>Drehzahl</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="565" />
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="566" />
        <source>V-Dc</source>
        <translation>V-DC</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="567" />
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="568" />
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="569" />
        <source>Pwm</source>
        <translation>PWM</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="570" />
        <source>Rs</source>
        <translation>Rs</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="571" />
        <source>Flux</source>
        <translation>Fluss</translation>
    </message>
    <message>
        <location filename="../../wire/records.cpp" line="572" />
        <source>Temp</source>
        <translation>Temperatur</translation>
    </message>
</context>
<context>
    <name>DeviceStatusView</name>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="12" />
        <source>Device %1</source>
        <translation>Gerät %1</translation>
    </message>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="14" />
        <source>No Device</source>
        <translation>Kein Gerät</translation>
    </message>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="15" />
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="22" />
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="31" />
        <source>Running</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="38" />
        <location filename="../../app/devicestatusview.cpp" line="47" />
        <source>Boot</source>
        <translation>Boot</translation>
    </message>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="40" />
        <location filename="../../app/devicestatusview.cpp" line="49" />
        <source>Flashing</source>
        <translation>Flashen</translation>
    </message>
    <message>
        <location filename="../../app/devicestatusview.cpp" line="48" />
        <source>Non-init device</source>
        <translation>Nicht initialisiertes Gerät</translation>
    </message>
</context>
<context>
    <name>DiagnosticsCommand</name>
    <message>
        <location filename="../../cli/diagnosticscommand.cpp" line="55" />
        <source>The support bundle %1 cannot be written: %2</source>
        <translation>Das Support-Paket %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../cli/diagnosticscommand.cpp" line="58" />
        <source>Support bundle written to %1.</source>
        <translation>Support-Paket nach %1 geschrieben.</translation>
    </message>
</context>
<context>
    <name>EscSettingsPage</name>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="9" />
        <source>PWM input</source>
        <translation>PWM-Eingang</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="15" />
        <source>Low level</source>
        <translation>Unterer Pegel</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="34" />
        <location filename="../../device/ui/escsettingspage.ui" line="60" />
        <location filename="../../device/ui/escsettingspage.ui" line="86" />
        <source> µs</source>
        <translation> µs</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="41" />
        <source>Center level</source>
        <translation>Mittlerer Pegel</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="67" />
        <source>High level</source>
        <translation>Oberer Pegel</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="93" />
        <source>Dead zone</source>
        <translation>Totzone</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="112" />
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="119" />
        <source>PWM type</source>
        <translation>PWM-Art</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="127" />
        <source>Unipolar</source>
        <translation>Unipolar</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="132" />
        <source>Bipolar</source>
        <translation>Bipolar</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="140" />
        <source>Control type</source>
        <translation>Regelungsart</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="148" />
        <source>Voltage</source>
        <translation>Spannung</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="153" />
        <source>Speed</source>
        <translation>Drehzahl</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="161" />
        <source>Speed norm</source>
        <translation>Drehzahlnorm</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="180" />
        <source> rpm</source>
        <translation> U/min</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="187" />
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="213" />
        <source>Digital control</source>
        <translation>Digitale Steuerung</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="220" />
        <source>Analog control</source>
        <translation>Analoge Steuerung</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="230" />
        <location filename="../../device/ui/escsettingspage.ui" line="476" />
        <source>Stored in the device</source>
        <translation>Im Gerät gespeichert</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="250" />
        <source>Motion</source>
        <translation>Bewegung</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="256" />
        <source>Acceleration</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="309" />
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="316" />
        <source>Mid</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="323" />
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="332" />
        <location filename="../../device/ui/escsettingspage.ui" line="361" />
        <source>Brake</source>
        <translation>Bremse</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="368" />
        <source>Reverse direction</source>
        <translation>Drehrichtung umkehren</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="375" />
        <source>Device address</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="398" />
        <source>Time to leave</source>
        <translation>Haltezeit</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="417" />
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="424" />
        <source>Controller Kp</source>
        <translation>Regler Kp</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="450" />
        <location filename="../../device/ui/escsettingspage.cpp" line="427" />
        <source>Controller Kff</source>
        <translation>Regler Kff</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="496" />
        <source>PWM input characteristic</source>
        <translation>PWM-Eingangskennlinie</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="514" />
        <location filename="../../device/ui/escsettingspage.cpp" line="831" />
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="521" />
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="528" />
        <source>The settings kept before each update, import and write; restore one</source>
        <translation>Die vor jedem Update, Import und Schreiben gesicherten Einstellungen; eine davon wiederherstellen</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="531" />
        <source>Backups...</source>
        <translation>Sicherungen...</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="550" />
        <source>Diagnostics</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="558" />
        <source>Get errors</source>
        <translation>Fehler lesen</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="565" />
        <source>Clear errors</source>
        <translation>Fehler löschen</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="574" />
        <source>Get run data</source>
        <translation>Laufdaten lesen</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="581" />
        <source>Get resistances</source>
        <translation>Widerstände lesen</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="588" />
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="595" />
        <source>Previous</source>
        <translation>Vorherige</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="602" />
        <source>Last</source>
        <translation>Letzte</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="609" />
        <source>Last run</source>
        <translation>Letzter Lauf</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.ui" line="616" />
        <source>Resistances</source>
        <translation>Widerstände</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="420" />
        <source>Controller Ki</source>
        <translation>Regler Ki</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="449" />
        <source>The controller holds %1, outside the usual range %2 to %3.</source>
        <translation>Der Regler hält %1, außerhalb des üblichen Bereichs von %2 bis %3.</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="705" />
        <source>Input (full scale = 1)</source>
        <translation>Eingang (Vollausschlag = 1)</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="745" />
        <source>The settings have not been read from the controller yet: there is nothing to export.</source>
        <translation>Die Einstellungen wurden noch nicht vom Regler gelesen: Es gibt nichts zu exportieren.</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="750" />
        <location filename="../../device/ui/escsettingspage.cpp" line="768" />
        <source>Choose params</source>
        <translation>Parameter wählen</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="751" />
        <location filename="../../device/ui/escsettingspage.cpp" line="769" />
        <source>XML Files (*.xml)</source>
        <translation>XML-Dateien (*.xml)</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="758" />
        <location filename="../../device/ui/escsettingspage.cpp" line="774" />
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="759" />
        <source>File saving failed!</source>
        <translation>Speichern der Datei fehlgeschlagen!</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="762" />
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="763" />
        <source>Settings are exported.</source>
        <translation>Die Einstellungen wurden exportiert.</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="775" />
        <source>File opening failed!</source>
        <translation>Öffnen der Datei fehlgeschlagen!</translation>
    </message>
    <message numerus="yes">
        <location filename="../../device/ui/escsettingspage.cpp" line="799" />
        <source>Writing this file changes %n setting(s) of the controller:</source>
        <translation>
            <numerusform>Das Schreiben dieser Datei ändert %n Einstellung des Reglers:</numerusform>
            <numerusform>Das Schreiben dieser Datei ändert %n Einstellungen des Reglers:</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="801" />
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="801" />
        <source>Controller now</source>
        <translation>Regler jetzt</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="801" />
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="804" />
        <source>Values out of range are limited: %1</source>
        <translation>Werte außerhalb des Bereichs werden begrenzt: %1</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="821" />
        <source>The settings have not been read from the controller yet: the file cannot be compared with them.</source>
        <translation>Die Einstellungen wurden noch nicht aus dem Regler gelesen: Die Datei kann nicht mit ihnen verglichen werden.</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="832" />
        <source>The controller already holds the settings of this file: nothing was written.</source>
        <translation>Der Regler hat bereits die Einstellungen dieser Datei: Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="834" />
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="834" />
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="853" />
        <source>Not applied, as the controller takes its address from hardware: %1</source>
        <translation>Nicht übernommen, da der Regler seine Adresse aus der Hardware bezieht: %1</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="744" />
        <location filename="../../device/ui/escsettingspage.cpp" line="781" />
        <location filename="../../device/ui/escsettingspage.cpp" line="820" />
        <source>Content</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="167" />
        <location filename="../../device/ui/escsettingspage.cpp" line="173" />
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="782" />
        <source>File not contain settings!</source>
        <translation>Die Datei enthält keine Einstellungen!</translation>
    </message>
    <message>
        <location filename="../../device/ui/escsettingspage.cpp" line="285" />
        <location filename="../../device/ui/escsettingspage.cpp" line="851" />
        <source>Values out of range were limited: %1</source>
        <translation>Werte außerhalb des Bereichs wurden begrenzt: %1</translation>
    </message>
</context>
<context>
    <name>EscSettingsText</name>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="14" />
        <source>Errors</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="15" />
        <source>Warns</source>
        <translation>Warnungen</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="35" />
        <source>Max temp ESC</source>
        <translation>Max. Temperatur Regler</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="37" />
        <source>Max temp Motor</source>
        <translation>Max. Temperatur Motor</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="39" />
        <source>Avg current</source>
        <translation>Mittlerer Strom</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="41" />
        <source>Max current</source>
        <translation>Max. Strom</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="50" />
        <source>Phase A</source>
        <translation>Phase A</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="51" />
        <source>Phase B</source>
        <translation>Phase B</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="52" />
        <source>Phase C</source>
        <translation>Phase C</translation>
    </message>
    <message>
        <location filename="../../device/escsettingstext.cpp" line="53" />
        <source>Global</source>
        <translation>Gesamt</translation>
    </message>
</context>
<context>
    <name>FileChecks</name>
    <message>
        <location filename="../../cli/filechecks.cpp" line="31" />
        <source>%1 is not a regular file; only a regular file is replaced.</source>
        <translation>%1 ist keine gewöhnliche Datei; ersetzt wird nur eine gewöhnliche Datei.</translation>
    </message>
    <message>
        <location filename="../../cli/filechecks.cpp" line="38" />
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine gewöhnliche Datei.</translation>
    </message>
</context>
<context>
    <name>FirmwarePage</name>
    <message>
        <location filename="../../firmware/ui/firmwarepage.ui" line="17" />
        <source>Firmware update</source>
        <translation>Firmware-Aktualisierung</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.ui" line="27" />
        <source>Firmware file:</source>
        <translation>Firmware-Datei:</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.ui" line="36" />
        <source>Choose a firmware file (*.bin)</source>
        <translation>Wählen Sie eine Firmware-Datei (*.bin)</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.ui" line="43" />
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.ui" line="54" />
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.ui" line="80" />
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.cpp" line="35" />
        <source>Choose FW</source>
        <translation>Firmware wählen</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.cpp" line="35" />
        <source>FW Files (*.bin *.BIN)</source>
        <translation>Firmware-Dateien (*.bin *.BIN)</translation>
    </message>
    <message>
        <location filename="../../firmware/ui/firmwarepage.cpp" line="47" />
        <source>FW File is not selected.</source>
        <translation>Keine Firmware-Datei gewählt.</translation>
    </message>
</context>
<context>
    <name>FlashCommand</name>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="75" />
        <source>bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="95" />
        <source>Several ports are present (%1): name one with --port.</source>
        <translation>Mehrere Anschlüsse sind vorhanden (%1): wählen Sie einen mit --port.</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="103" />
        <source>The controller's settings were kept as backup %1 (kordoman --restore-backup %1 --port PORT writes them back).</source>
        <translation>Die Einstellungen des Reglers wurden als Sicherung %1 aufbewahrt (kordoman --restore-backup %1 --port PORT schreibt sie zurück).</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="110" />
        <source>Port opened; looking for the controller.</source>
        <translation>Anschluss geöffnet; der Regler wird gesucht.</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="125" />
        <source>A controller waits in its bootloader; its firmware is written.</source>
        <translation>Ein Regler wartet in seinem Bootloader; seine Firmware wird geschrieben.</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="136" />
        <source>No controller was found.</source>
        <translation>Es wurde kein Regler gefunden.</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="154" />
        <source>Written: %1%</source>
        <translation>Geschrieben: %1%</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="165" />
        <source>The port was lost during the update (Error 0x%1): plug the controller in again and re-run --flash on this port; it waits in its bootloader.</source>
        <translation>Der Anschluss ging während der Aktualisierung verloren (Fehler 0x%1): Schließen Sie den Regler wieder an und starten Sie --flash an diesem Anschluss erneut; er wartet in seinem Bootloader.</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="169" />
        <source>The port was lost (Error 0x%1): plug the controller in again and re-run --flash on this port.</source>
        <translation>Der Anschluss ging verloren (Fehler 0x%1): Schließen Sie den Regler wieder an und starten Sie --flash an diesem Anschluss erneut.</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="179" />
        <source>interrupted: re-run --flash on this port: the controller waits in its bootloader</source>
        <translation>abgebrochen: --flash an diesem Port erneut ausführen: der Regler wartet in seinem Bootloader</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="180" />
        <source>interrupted</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <location filename="../../cli/flashcommand.cpp" line="191" />
        <location filename="../../cli/flashcommand.cpp" line="194" />
        <source>Firmware update successful</source>
        <translation>Firmware-Aktualisierung erfolgreich</translation>
    </message>
</context>
<context>
    <name>IdHelper</name>
    <message>
        <location filename="../../ident/idsteps.cpp" line="36" />
        <source>No movement</source>
        <translation>Keine Bewegung</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="37" />
        <location filename="../../ident/idsteps.cpp" line="63" />
        <source>The motor is not spinning!</source>
        <translation>Der Motor dreht sich nicht!</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="38" />
        <source>The motor produces high-frequency noise</source>
        <translation>Der Motor erzeugt ein hochfrequentes Geräusch</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="39" />
        <location filename="../../ident/idsteps.cpp" line="65" />
        <source>The motor is spinning</source>
        <translation>Der Motor dreht sich</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="40" />
        <location filename="../../ident/idsteps.cpp" line="60" />
        <location filename="../../ident/idsteps.cpp" line="66" />
        <source>Help, motor spins</source>
        <translation>Hilfe, der Motor dreht sich</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="42" />
        <source>Acceleration</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="43" />
        <location filename="../../ident/idsteps.cpp" line="49" />
        <location filename="../../ident/idsteps.cpp" line="56" />
        <source>The motor is spinning!</source>
        <translation>Der Motor dreht sich!</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="44" />
        <source>The motor speed increases</source>
        <translation>Die Motordrehzahl steigt</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="45" />
        <location filename="../../ident/idsteps.cpp" line="52" />
        <source>The motor is not spinning</source>
        <translation>Der Motor dreht sich nicht</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="46" />
        <location filename="../../ident/idsteps.cpp" line="53" />
        <source>Help, motor not spins</source>
        <translation>Hilfe, der Motor dreht sich nicht</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="48" />
        <source>Variable speed</source>
        <translation>Veränderliche Drehzahl</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="50" />
        <source>The motor speed can oscillate, but the motor does not stop.</source>
        <translation>Die Motordrehzahl kann schwanken, aber der Motor bleibt nicht stehen.</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="55" />
        <source>Decelaration</source>
        <translation>Abbremsen</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="57" />
        <source>The motor speed is decreasing to stop.</source>
        <translation>Die Motordrehzahl sinkt bis zum Stillstand.</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="58" />
        <source>At the start, the motor is not spinning</source>
        <translation>Zu Beginn dreht sich der Motor nicht</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="59" />
        <source>At the end, the motor is spinning</source>
        <translation>Am Ende dreht sich der Motor</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="62" />
        <source>Finish</source>
        <translation>Abschluss</translation>
    </message>
    <message>
        <location filename="../../ident/idsteps.cpp" line="64" />
        <source>The identification is complete.</source>
        <translation>Die Identifikation ist abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>IdentWizard</name>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="31" />
        <source>Warning - Attention</source>
        <translation>Warnung - Aufmerksamkeit</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="38" />
        <source>The identification process requires your &lt;b&gt;attention&lt;/b&gt; and active access to the application.</source>
        <translation>Die Identifikation erfordert Ihre &lt;b&gt;Aufmerksamkeit&lt;/b&gt; und Ihren aktiven Zugriff auf die Anwendung.</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="68" />
        <source>Warning - No load motor</source>
        <translation>Warnung - Motor ohne Last</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="75" />
        <source>The motor &lt;b&gt;must be unloaded&lt;/b&gt; during identification. So please remove any load. For example: propeller, shaft, ...</source>
        <translation>Der Motor &lt;b&gt;muss&lt;/b&gt; während der Identifikation &lt;b&gt;unbelastet sein&lt;/b&gt;. Entfernen Sie bitte jede Last, zum Beispiel Propeller, Welle, ...</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="105" />
        <source>Warning - Identification steps</source>
        <translation>Warnung - Schritte der Identifikation</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="112" />
        <source>&lt;b&gt;1. Step - no movement&lt;/b&gt;&lt;br&gt;- The motor is not spinning!&lt;br&gt;- The motor produces high-frequency noise&lt;br&gt;Error: The motor is spinning</source>
        <translation>&lt;b&gt;1. Schritt - keine Bewegung&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich nicht!&lt;br&gt;- Der Motor erzeugt ein hochfrequentes Geräusch&lt;br&gt;Fehler: Der Motor dreht sich</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="125" />
        <source>&lt;b&gt;2. Step - accelaration&lt;/b&gt;&lt;br&gt;- The motor is spinning!&lt;br&gt;- The motor speed increases&lt;br&gt;Error: The motor is not spinning</source>
        <translation>&lt;b&gt;2. Schritt - Beschleunigung&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich!&lt;br&gt;- Die Motordrehzahl steigt&lt;br&gt;Fehler: Der Motor dreht sich nicht</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="138" />
        <source>&lt;b&gt;3. Step - variable speed&lt;/b&gt;&lt;br&gt;- The motor is spinning!&lt;br&gt;- The motor speed can oscillate, but the motor does not stop.&lt;br&gt;Error: The motor is not spinning</source>
        <translation>&lt;b&gt;3. Schritt - variable Drehzahl&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich!&lt;br&gt;- Die Motordrehzahl kann schwanken, aber der Motor bleibt nicht stehen.&lt;br&gt;Fehler: Der Motor dreht sich nicht</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="151" />
        <source>&lt;b&gt;4. Step - decelaration&lt;/b&gt;&lt;br&gt;- The motor is spinning!&lt;br&gt;- The motor speed is decreasing to stop.&lt;br&gt;Error: At the start, the motor is not spinning&lt;br&gt;At the end, the motor is spinning</source>
        <translation>&lt;b&gt;4. Schritt - Abbremsen&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich!&lt;br&gt;- Die Motordrehzahl sinkt bis zum Stillstand.&lt;br&gt;Fehler: Zu Beginn dreht sich der Motor nicht&lt;br&gt;Am Ende dreht sich der Motor noch</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="164" />
        <source>&lt;b&gt;5. Step - finish&lt;/b&gt;&lt;br&gt;- The motor is not spinning!&lt;br&gt;- The identification is complete.&lt;br&gt;Error: The motor is spinning</source>
        <translation>&lt;b&gt;5. Schritt - Ende&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich nicht!&lt;br&gt;- Die Identifikation ist abgeschlossen.&lt;br&gt;Fehler: Der Motor dreht sich</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="194" />
        <source>Start identification</source>
        <translation>Identifikation starten</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="201" />
        <source>Yes, I am sure the motor is no load</source>
        <translation>Ja, ich bin sicher, dass der Motor unbelastet ist</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="208" />
        <source>Yes, I am totally concentrated</source>
        <translation>Ja, ich bin voll konzentriert</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="215" />
        <source>Yes, I know all the steps of identification</source>
        <translation>Ja, ich kenne alle Schritte der Identifikation</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="233" />
        <source>Actual step:</source>
        <translation>Aktueller Schritt:</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="279" />
        <source>Next step:</source>
        <translation>Nächster Schritt:</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="330" />
        <source>Motor identification is completed successfully</source>
        <translation>Die Motoridentifikation wurde erfolgreich abgeschlossen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="337" />
        <source>Fill in the motor name and save it to the list</source>
        <translation>Geben Sie den Motornamen ein und speichern Sie den Motor in der Liste</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="377" />
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="417" />
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="431" />
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.ui" line="438" />
        <location filename="../../ident/ui/identwizard.cpp" line="201" />
        <source>Accept</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="115" />
        <source>Device is disconnected</source>
        <translation>Gerät ist getrennt</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="118" />
        <source>Device is running</source>
        <translation>Gerät läuft</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="122" />
        <source>Device is in bootloader mode</source>
        <translation>Gerät ist im Bootloader-Modus</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="145" />
        <source>Device is not connected</source>
        <translation>Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="155" />
        <source>Max current</source>
        <translation>Max. Strom</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="157" />
        <source>Kv</source>
        <translation>Kv</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="159" />
        <source>LiPo cells</source>
        <translation>LiPo-Zellen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="161" />
        <source>Pole pairs</source>
        <translation>Polpaare</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="163" />
        <source>NoLoadCurrent</source>
        <translation>Leerlaufstrom</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="204" />
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="208" />
        <source>Save motor</source>
        <translation>Motor speichern</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="212" />
        <source>Correction</source>
        <translation>Korrektur</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="212" />
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="275" />
        <source>Unexpected error occurs</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="302" />
        <source>Discard the identified motor?</source>
        <translation>Den identifizierten Motor verwerfen?</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="303" />
        <source>The identified motor is not saved yet. Discard it?</source>
        <translation>Der identifizierte Motor ist noch nicht gespeichert. Verwerfen?</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="320" />
        <source>&lt;b&gt;Right behaviour:&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Richtiges Verhalten:&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="323" />
        <source>&lt;b&gt;Errors:&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Fehler:&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="450" />
        <source>- Step Acceleration - without increasing speed</source>
        <translation>- Schritt Beschleunigung - ohne steigende Drehzahl</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="451" />
        <source>- Probably bad params: pole pairs or kv</source>
        <translation>- Wahrscheinlich falsche Parameter: Polpaare oder Kv</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="452" />
        <source>- Step Variable speed - motor stops spinning</source>
        <translation>- Schritt Variable Drehzahl - der Motor bleibt stehen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="453" />
        <source>- Probably bad (low) params: Max current</source>
        <translation>- Wahrscheinlich falsche (zu niedrige) Parameter: Maximalstrom</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="455" />
        <source>Break identification by user</source>
        <translation>Identifikation vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="461" />
        <source>Self-diagnosis &lt;u&gt;find&lt;/u&gt; an error</source>
        <translation>Die Selbstdiagnose hat &lt;u&gt;einen Fehler gefunden&lt;/u&gt;</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="462" />
        <source>- Use `Correction` of identification &lt;i&gt;(no changes actual motor params)&lt;/i&gt;</source>
        <translation>- `Korrektur` der Identifikation verwenden &lt;i&gt;(ändert die aktuellen Motorparameter nicht)&lt;/i&gt;</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="463" />
        <source>- Use `Cancel`, check and adjust motor params &lt;i&gt;(update motor params affects internal params)&lt;/i&gt;</source>
        <translation>- `Abbrechen`, Motorparameter prüfen und anpassen &lt;i&gt;(geänderte Motorparameter wirken auf die internen Parameter)&lt;/i&gt;</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="456" />
        <source>- No problems</source>
        <translation>- Keine Probleme</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="143" />
        <source>Parameters must be non-zero value: %1</source>
        <translation>Diese Parameter dürfen nicht null sein: %1</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="456" />
        <source>Self-diagnosis &lt;u&gt;did not find&lt;/u&gt; an error</source>
        <translation>Die Selbstdiagnose hat &lt;u&gt;keinen Fehler gefunden&lt;/u&gt;</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="457" />
        <source>- Use `Repeat` identification with actual motor params</source>
        <translation>- Identifikation mit den aktuellen Motorparametern `Wiederholen`</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="458" />
        <source>- The motor did not have the desired behavior</source>
        <translation>- Der Motor hat sich nicht wie erwartet verhalten</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="459" />
        <source>- Use `Cancel, check and adjust motor params</source>
        <translation>- `Abbrechen, Motorparameter prüfen und anpassen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="460" />
        <source>Break identification by warning</source>
        <translation>Identifikation durch Warnung abgebrochen</translation>
    </message>
    <message>
        <location filename="../../ident/ui/identwizard.cpp" line="468" />
        <source>Beware, you may need to break the identification!</source>
        <translation>Achtung, Sie müssen die Identifikation eventuell abbrechen!</translation>
    </message>
</context>
<context>
    <name>LineCaptureSetup</name>
    <message>
        <location filename="../../app/linecapturesetup.cpp" line="24" />
        <source>The capture file %1 cannot be written: %2</source>
        <translation>Die Aufzeichnungsdatei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../app/linecapturesetup.cpp" line="32" />
        <source>The capture file %1 does not exist.</source>
        <translation>Die Aufzeichnungsdatei %1 existiert nicht.</translation>
    </message>
    <message>
        <location filename="../../app/linecapturesetup.cpp" line="36" />
        <source>%1 is not a line capture: %2</source>
        <translation>%1 ist keine Leitungsaufzeichnung: %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../app/mainwindow.ui" line="43" />
        <location filename="../../app/mainwindow.cpp" line="620" />
        <source>Select Port ...</source>
        <translation>Schnittstelle wählen ...</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="72" />
        <source>No Device</source>
        <translation>Kein Gerät</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="101" />
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="139" />
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="173" />
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="207" />
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="241" />
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="275" />
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="323" />
        <source>&lt;h2&gt;Kordo manager&lt;/h2&gt;</source>
        <translation>&lt;h2&gt;Kordo manager&lt;/h2&gt;</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="333" />
        <source>Connect the controller through its USB serial adapter. The program finds it on its own; choose the port with the port button when it cannot.
ESC settings: PWM input, motion and controller gains, diagnostics and the settings file.
Motor: the motor database and the motor identification.
Control: live telemetry and the duty command.
Firmware: updating the controller.</source>
        <translation>Verbinden Sie den Regler über seinen USB-Seriell-Adapter. Das Programm findet ihn selbst; wählen Sie die Schnittstelle mit der Schnittstellen-Taste, wenn es das nicht kann.
Reglereinstellungen: PWM-Eingang, Bewegung und Reglerverstärkungen, Diagnose und die Einstellungsdatei.
Motor: die Motordatenbank und die Motoridentifikation.
Steuerung: Live-Telemetrie und die Tastgradvorgabe.
Firmware: Aktualisieren des Reglers.</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.ui" line="356" />
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="380" />
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="381" />
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="382" />
        <location filename="../../app/mainwindow.cpp" line="383" />
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="384" />
        <source>&amp;About Kordo manager</source>
        <translation>Ü&amp;ber Kordo manager</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="385" />
        <source>Settings page</source>
        <translation>Seite Einstellungen</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="385" />
        <source>Motor page</source>
        <translation>Seite Motor</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="385" />
        <source>Control page</source>
        <translation>Seite Steuerung</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="385" />
        <source>Firmware page</source>
        <translation>Seite Firmware</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="388" />
        <source>The controller's settings</source>
        <translation>Die Einstellungen des Reglers</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="389" />
        <source>Choose the port</source>
        <translation>Den Port wählen</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="394" />
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="395" />
        <source>&lt;b&gt;Keys&lt;/b&gt;&lt;br&gt;Escape: stops the motor on the control page; cancels a running identification.&lt;br&gt;Ctrl+1 to Ctrl+4: the settings, motor, control and firmware pages.&lt;br&gt;F1: this help. Ctrl+Q: quit (the motor stops first).&lt;br&gt;&lt;br&gt;The user guide is the README file that comes with the program.</source>
        <translation>&lt;b&gt;Tasten&lt;/b&gt;&lt;br&gt;Escape: hält den Motor auf der Seite Steuerung an; bricht eine laufende Identifikation ab.&lt;br&gt;Strg+1 bis Strg+4: die Seiten Einstellungen, Motor, Steuerung und Firmware.&lt;br&gt;F1: diese Hilfe. Strg+Q: beenden (der Motor hält vorher an).&lt;br&gt;&lt;br&gt;Die Anleitung ist die README-Datei, die dem Programm beiliegt.</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="405" />
        <source>no controller connected</source>
        <translation>kein Regler angeschlossen</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="407" />
        <source>About Kordo manager</source>
        <translation>Über Kordo manager</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="408" />
        <source>&lt;b&gt;Kordo manager %1&lt;/b&gt;&lt;br&gt;Qt %2&lt;br&gt;Controller firmware: %3&lt;br&gt;&lt;br&gt;Licence: proprietary, for the maker's controllers.</source>
        <translation>&lt;b&gt;Kordo manager %1&lt;/b&gt;&lt;br&gt;Qt %2&lt;br&gt;Firmware des Reglers: %3&lt;br&gt;&lt;br&gt;Lizenz: proprietär, für die Regler des Herstellers.</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="536" />
        <source>No port is available</source>
        <translation>Keine Schnittstelle verfügbar</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="544" />
        <source>Select Zorbel Port</source>
        <translation>Zorbel-Schnittstelle wählen</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="544" />
        <source>Select Port</source>
        <translation>Schnittstelle wählen</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="545" />
        <source>Port:</source>
        <translation>Schnittstelle:</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="578" />
        <source>Connection change</source>
        <translation>Verbindungswechsel</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="578" />
        <source>Do you want to change current conection?</source>
        <translation>Möchten Sie die aktuelle Verbindung wechseln?</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="620" />
        <source>Connecting ...</source>
        <translation>Verbinde ...</translation>
    </message>
    <message>
        <location filename="../../app/mainwindow.cpp" line="631" />
        <source>Actually device is in communication mode. Do you run device?</source>
        <translation>Das Gerät ist im Kommunikationsmodus. Soll das Gerät gestartet werden?</translation>
    </message>
</context>
<context>
    <name>MotorBackupCommand</name>
    <message>
        <location filename="../../cli/motorbackupcommand.cpp" line="23" />
        <source>Export failed!</source>
        <translation>Export fehlgeschlagen!</translation>
    </message>
    <message>
        <location filename="../../cli/motorbackupcommand.cpp" line="28" />
        <location filename="../../cli/motorbackupcommand.cpp" line="72" />
        <source>The database directory cannot be used.</source>
        <translation>Das Datenbankverzeichnis ist nicht nutzbar.</translation>
    </message>
    <message>
        <location filename="../../cli/motorbackupcommand.cpp" line="36" />
        <source>The motor list cannot be read.</source>
        <translation>Die Motorliste kann nicht gelesen werden.</translation>
    </message>
    <message>
        <location filename="../../cli/motorbackupcommand.cpp" line="46" />
        <source>There is no motor named "%1".</source>
        <translation>Es gibt keinen Motor namens „%1“.</translation>
    </message>
    <message>
        <location filename="../../cli/motorbackupcommand.cpp" line="55" />
        <source>The file %1 cannot be written: %2</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../cli/motorbackupcommand.cpp" line="60" />
        <source>A motor cannot be read or written to the file.</source>
        <translation>Ein Motor kann nicht gelesen oder in die Datei geschrieben werden.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../cli/motorbackupcommand.cpp" line="61" />
        <source>Exported %n motor(s) to %1.</source>
        <translation>
            <numerusform>%n Motor nach %1 exportiert.</numerusform>
            <numerusform>%n Motoren nach %1 exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../cli/motorbackupcommand.cpp" line="67" />
        <source>Import failed!</source>
        <translation>Import fehlgeschlagen!</translation>
    </message>
    <message numerus="yes">
        <location filename="../../cli/motorbackupcommand.cpp" line="82" />
        <source>Imported %n motor(s) from %1, replacing the motor list.</source>
        <translation>
            <numerusform>%n Motor aus %1 importiert; er ersetzt die Motorliste.</numerusform>
            <numerusform>%n Motoren aus %1 importiert; sie ersetzen die Motorliste.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../cli/motorbackupcommand.cpp" line="83" />
        <source>Imported %n motor(s) from %1, added to the motor list.</source>
        <translation>
            <numerusform>%n Motor aus %1 importiert und zur Motorliste hinzugefügt.</numerusform>
            <numerusform>%n Motoren aus %1 importiert und zur Motorliste hinzugefügt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../cli/motorbackupcommand.cpp" line="85" />
        <source>The database holds %n motor(s).</source>
        <translation>
            <numerusform>Die Datenbank enthält %n Motor.</numerusform>
            <numerusform>Die Datenbank enthält %n Motoren.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MotorFileExchange</name>
    <message>
        <location filename="../../motors/motorfileexchange.cpp" line="51" />
        <source>The file %1 cannot be opened: %2</source>
        <translation>Die Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <location filename="../../motors/motorfileexchange.cpp" line="52" />
        <source>The file is too large to be a motor file.</source>
        <translation>Die Datei ist zu groß für eine Motordatei.</translation>
    </message>
    <message>
        <location filename="../../motors/motorfileexchange.cpp" line="65" />
        <source>The file is damaged: %1</source>
        <translation>Die Datei ist beschädigt: %1</translation>
    </message>
    <message>
        <location filename="../../motors/motorfileexchange.cpp" line="69" />
        <source>The file holds no motors: nothing to import.</source>
        <translation>Die Datei enthält keine Motoren: Es gibt nichts zu importieren.</translation>
    </message>
    <message>
        <location filename="../../motors/motorfileexchange.cpp" line="74" />
        <source>The database refused the motors.</source>
        <translation>Die Datenbank hat die Motoren abgelehnt.</translation>
    </message>
    <message>
        <location filename="../../motors/motorfileexchange.cpp" line="83" />
        <source>Export failed!</source>
        <translation>Export fehlgeschlagen!</translation>
    </message>
    <message>
        <location filename="../../motors/motorfileexchange.cpp" line="89" />
        <source>Import failed!</source>
        <translation>Import fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>MotorInfoText</name>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="30" />
        <source>Pole pairs: %1</source>
        <translation>Polpaare: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="21" />
        <source>Rs: %1</source>
        <translation>Rs: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="22" />
        <source>Ls d: %1</source>
        <translation>Ls d: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="23" />
        <source>Ls q: %1</source>
        <translation>Ls q: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="24" />
        <source>Flux: %1</source>
        <translation>Fluss: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="27" />
        <source>Max voltage: %1</source>
        <translation>Maximalspannung: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="28" />
        <source>Max frequency: %1</source>
        <translation>Maximalfrequenz: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="29" />
        <source>Max current: %1</source>
        <translation>Maximalstrom: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="31" />
        <source>Flux frequency: %1</source>
        <translation>Flussfrequenz: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="32" />
        <source>Resistance current: %1</source>
        <translation>Widerstandsstrom: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="33" />
        <source>Inductance current: %1</source>
        <translation>Induktivitätsstrom: %1</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="35" />
        <source>Ident</source>
        <translation>Ident</translation>
    </message>
    <message>
        <location filename="../../ident/motorinfotext.cpp" line="35" />
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
</context>
<context>
    <name>MotorLibrary</name>
    <message>
        <location filename="../../motors/motorlibrary.cpp" line="12" />
        <source>Motor was saved to database!</source>
        <translation>Der Motor wurde in der Datenbank gespeichert!</translation>
    </message>
    <message>
        <location filename="../../motors/motorlibrary.cpp" line="13" />
        <source>Problem with database!</source>
        <translation>Problem mit der Datenbank!</translation>
    </message>
    <message>
        <location filename="../../motors/motorlibrary.cpp" line="14" />
        <source>This name exists or is not valid</source>
        <translation>Dieser Name existiert bereits oder ist ungültig</translation>
    </message>
</context>
<context>
    <name>MotorPage</name>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="16" />
        <source>Motor list</source>
        <translation>Motorliste</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="22" />
        <source>Actual motor</source>
        <translation>Aktueller Motor</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="36" />
        <source>Motor hours</source>
        <translation>Motorstunden</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="69" />
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="74" />
        <source>Stored</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="84" />
        <source>Write the selected motor into the controller</source>
        <translation>Den ausgewählten Motor in den Regler schreiben</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="87" />
        <source>Set motor</source>
        <translation>Motor setzen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="94" />
        <source>Rename the selected motor</source>
        <translation>Den ausgewählten Motor umbenennen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="97" />
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="104" />
        <source>Remove the selected motor from the list</source>
        <translation>Den ausgewählten Motor aus der Liste entfernen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="107" />
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="114" />
        <source>Show the parameters of the selected motor</source>
        <translation>Die Parameter des gewählten Motors zeigen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="117" />
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="131" />
        <source>Save motors to a motor file</source>
        <translation>Motoren in einer Motordatei speichern</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="134" />
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="141" />
        <source>Load motors from a motor file</source>
        <translation>Motoren aus einer Motordatei laden</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="144" />
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="156" />
        <source>Motor data</source>
        <translation>Motordaten</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="162" />
        <source>Max current [A]</source>
        <translation>Max. Strom [A]</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="179" />
        <source>Kv  [rpm/V]</source>
        <translation>Kv  [U/min/V]</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="196" />
        <source>LiPo cells</source>
        <translation>LiPo-Zellen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="210" />
        <source>Pole pairs</source>
        <translation>Polpaare</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="224" />
        <source>NoLoadCurrent</source>
        <translation>Leerlaufstrom</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="244" />
        <source>&lt;b&gt;Max current &lt;/b&gt;&lt;i&gt;(from motor specification)&lt;/i&gt;&lt;br&gt;- Continous max current in A&lt;br&gt;&lt;br&gt;&lt;b&gt;Kv &lt;/b&gt;&lt;i&gt;(from motor specification)&lt;/i&gt;&lt;br&gt;- Motor velocity constant in rpm/V&lt;br&gt;&lt;br&gt;&lt;b&gt;LiPo cells &lt;/b&gt;&lt;i&gt;(user choice)&lt;/i&gt;&lt;br&gt;- Operating voltage given by Lipo cell (4.2V)&lt;br&gt;- Example: 6 =&amp;gt; 6S LiPo = 4.2*6 = 25.2 V&lt;br&gt;&lt;br&gt;&lt;b&gt;Pole pairs &lt;/b&gt;&lt;i&gt;(from motor specification)&lt;/i&gt;&lt;br&gt;- Pole number of permanent magnet in motor&lt;br&gt;- Example: 7 =&amp;gt; 12N14P, 14 poles, 7 pole pairs</source>
        <translation>&lt;b&gt;Max. Strom &lt;/b&gt;&lt;i&gt;(aus dem Motordatenblatt)&lt;/i&gt;&lt;br&gt;- Maximaler Dauerstrom in A&lt;br&gt;&lt;br&gt;&lt;b&gt;Kv &lt;/b&gt;&lt;i&gt;(aus dem Motordatenblatt)&lt;/i&gt;&lt;br&gt;- Drehzahlkonstante des Motors in U/min/V&lt;br&gt;&lt;br&gt;&lt;b&gt;LiPo-Zellen &lt;/b&gt;&lt;i&gt;(Wahl des Benutzers)&lt;/i&gt;&lt;br&gt;- Betriebsspannung aus der Zahl der LiPo-Zellen (4,2 V)&lt;br&gt;- Beispiel: 6 =&amp;gt; 6S LiPo = 4,2*6 = 25,2 V&lt;br&gt;&lt;br&gt;&lt;b&gt;Polpaare &lt;/b&gt;&lt;i&gt;(aus dem Motordatenblatt)&lt;/i&gt;&lt;br&gt;- Polzahl der Permanentmagnete im Motor&lt;br&gt;- Beispiel: 7 =&amp;gt; 12N14P, 14 Pole, 7 Polpaare</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.ui" line="264" />
        <source>Identify motor</source>
        <translation>Motor identifizieren</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="123" />
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="192" />
        <source>Device is running</source>
        <translation>Gerät läuft</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="195" />
        <source>Bootloader mode</source>
        <translation>Bootloader-Modus</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="198" />
        <source>Device is disconnected</source>
        <translation>Gerät ist getrennt</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="206" />
        <location filename="../../motors/ui/motorpage.cpp" line="252" />
        <location filename="../../motors/ui/motorpage.cpp" line="279" />
        <location filename="../../motors/ui/motorpage.cpp" line="439" />
        <source>No motor is selected!</source>
        <translation>Kein Motor ausgewählt!</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="222" />
        <source>The motor "%1" has no usable values. Motor is not set!</source>
        <translation>Der Motor „%1“ hat keine brauchbaren Werte. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="218" />
        <source>Problem. Motor is not set!</source>
        <translation>Problem. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="240" />
        <source>Motor is set</source>
        <translation>Der Motor ist gesetzt</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="242" />
        <source>The controller refused the motor "%1". Motor is not set!</source>
        <translation>Der Regler hat den Motor „%1“ abgelehnt. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="244" />
        <source>The controller did not answer. Motor is not set!</source>
        <translation>Der Regler hat nicht geantwortet. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="256" />
        <source>Rename motor</source>
        <translation>Motor umbenennen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="256" />
        <source>New motor name:</source>
        <translation>Neuer Motorname:</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="282" />
        <source>Remove motor</source>
        <translation>Motor entfernen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="282" />
        <source>Remove the motor "%1" from the list?</source>
        <translation>Den Motor „%1“ aus der Liste entfernen?</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="307" />
        <source>Which motor to save to the file?</source>
        <translation>Welche Motoren sollen in die Datei gespeichert werden?</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="321" />
        <location filename="../../motors/ui/motorpage.cpp" line="331" />
        <source>Export failed!</source>
        <translation>Export fehlgeschlagen!</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="327" />
        <source>Save motors</source>
        <translation>Motoren speichern</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="327" />
        <location filename="../../motors/ui/motorpage.cpp" line="336" />
        <source>MS Files (*.ms)</source>
        <translation>MS-Dateien (*.ms)</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="336" />
        <source>Load motors</source>
        <translation>Motoren laden</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="340" />
        <source>What operation to perform on the original motor list?</source>
        <translation>Was soll mit der bisherigen Motorliste geschehen?</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="374" />
        <source>The motor "%1" of the settings file has no usable values (resistance, inductances, flux and pole pairs must be set). It is not stored and not set.</source>
        <translation>Der Motor „%1“ der Einstellungsdatei hat keine brauchbaren Werte (Widerstand, Induktivitäten, Fluss und Polpaare müssen gesetzt sein). Er wird weder gespeichert noch gesetzt.</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="381" />
        <source>Replace motor</source>
        <translation>Motor ersetzen</translation>
    </message>
    <message>
        <location filename="../../motors/ui/motorpage.cpp" line="382" />
        <source>A motor named "%1" is stored with other values. Replace it with the motor of the settings file?</source>
        <translation>Ein Motor namens „%1“ ist mit anderen Werten gespeichert. Durch den Motor der Einstellungsdatei ersetzen?</translation>
    </message>
</context>
<context>
    <name>ParamsHelper</name>
    <message>
        <location filename="../../device/paramshelper.cpp" line="187" />
        <location filename="../../device/paramshelper.cpp" line="195" />
        <location filename="../../device/paramshelper.cpp" line="357" />
        <source>Device did not confirm the settings</source>
        <translation>Das Gerät hat die Einstellungen nicht bestätigt</translation>
    </message>
    <message>
        <location filename="../../device/paramshelper.cpp" line="253" />
        <source>Error log was cleared</source>
        <translation>Das Fehlerprotokoll wurde gelöscht</translation>
    </message>
    <message>
        <location filename="../../device/paramshelper.cpp" line="255" />
        <source>Problem with clearing of error log</source>
        <translation>Problem beim Löschen des Fehlerprotokolls</translation>
    </message>
    <message>
        <location filename="../../device/paramshelper.cpp" line="411" />
        <source>Device is not connected</source>
        <translation>Das Gerät ist nicht verbunden</translation>
    </message>
</context>
<context>
    <name>PingHelper</name>
    <message>
        <location filename="../../device/pinghelper.cpp" line="210" />
        <source>Stalled motor</source>
        <translation>Motor blockiert</translation>
    </message>
    <message>
        <location filename="../../device/pinghelper.cpp" line="212" />
        <source>Error occured</source>
        <translation>Ein Fehler ist aufgetreten</translation>
    </message>
</context>
<context>
    <name>PortDoctor</name>
    <message>
        <location filename="../../link/portdoctor.cpp" line="96" />
        <source>the device was not found</source>
        <translation>das Gerät wurde nicht gefunden</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="98" />
        <source>access was refused</source>
        <translation>der Zugriff wurde verweigert</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="100" />
        <source>it is already open</source>
        <translation>der Anschluss ist bereits geöffnet</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="102" />
        <source>it does not take the line settings (250000 baud, 8N1)</source>
        <translation>der Anschluss nimmt die Leitungseinstellungen (250000 Baud, 8N1) nicht an</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="104" />
        <source>the device stopped answering</source>
        <translation>das Gerät antwortet nicht mehr</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="106" />
        <source>error %1</source>
        <translation>Fehler %1</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="155" />
        <source>%1 is gone: the adapter was unplugged or lost its power. Plug it in again; the program finds it by itself.</source>
        <translation>%1 ist verschwunden: Der Adapter wurde abgezogen oder hat keinen Strom mehr. Stecken Sie ihn wieder ein; das Programm findet ihn von selbst.</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="159" />
        <source>You may not open %1: it belongs to the group "%2", and you are not a member. Join the group with the command
    %3
then log out and log in again.</source>
        <translation>Sie dürfen %1 nicht öffnen: Der Anschluss gehört der Gruppe „%2“, und Sie sind nicht Mitglied. Treten Sie der Gruppe mit dem Befehl
    %3
bei, melden Sie sich dann ab und wieder an.</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="164" />
        <source>You may not open %1 yet: you were added to the group "%2" after this login session began. Log out and log in again (or restart the computer).</source>
        <translation>Sie dürfen %1 noch nicht öffnen: Sie wurden der Gruppe „%2“ erst nach Beginn dieser Anmeldung hinzugefügt. Melden Sie sich ab und wieder an (oder starten Sie den Rechner neu).</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="168" />
        <source>You may not open %1: it belongs to the group "%2", which is not meant for users. Install the program's udev rule for the Zorbel adapter and plug the adapter in again, or ask your administrator.</source>
        <translation>Sie dürfen %1 nicht öffnen: Der Anschluss gehört der Gruppe „%2“, die nicht für Benutzer gedacht ist. Installieren Sie die udev-Regel des Programms für den Zorbel-Adapter und stecken Sie den Adapter neu ein, oder fragen Sie Ihren Administrator.</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="175" />
        <source>%1 is in use by another program. Close the program that uses it (a terminal program, another Kordo manager, a modem manager) and try again.</source>
        <translation>%1 wird von einem anderen Programm benutzt. Schließen Sie das Programm, das den Anschluss benutzt (ein Terminalprogramm, einen weiteren Kordo manager, einen Modem-Manager), und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="181" />
        <source>%1 is in use by another program: %2. Close it and try again.</source>
        <translation>%1 wird von einem anderen Programm benutzt: %2. Schließen Sie es und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="186" />
        <source>%1 cannot be opened: %2.</source>
        <translation>%1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="192" />
        <source>Port %1 cannot be opened</source>
        <translation>Port %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <location filename="../../link/portdoctor.cpp" line="193" />
        <source>Port %1 cannot be opened: %2</source>
        <translation>Port %1 kann nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>PortReport</name>
    <message>
        <location filename="../../link/portreport.cpp" line="22" />
        <source>No serial port found.</source>
        <translation>Kein serieller Anschluss gefunden.</translation>
    </message>
    <message>
        <location filename="../../link/portreport.cpp" line="25" />
        <source>Zorbel adapter, serial number %1</source>
        <translation>Zorbel-Adapter, Seriennummer %1</translation>
    </message>
    <message>
        <location filename="../../link/portreport.cpp" line="26" />
        <source>other port</source>
        <translation>anderer Anschluss</translation>
    </message>
    <message>
        <location filename="../../link/portreport.cpp" line="37" />
        <source>can be opened</source>
        <translation>lässt sich öffnen</translation>
    </message>
</context>
<context>
    <name>ProductionJob</name>
    <message>
        <location filename="../../cli/productionjob.cpp" line="105" />
        <source>The port was lost.</source>
        <translation>Der Port ging verloren.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="105" />
        <source>plug the controller in again and re-run on this port</source>
        <translation>Regler wieder anschließen und an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="118" />
        <source>bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="303" />
        <source>The controller waits in its bootloader.</source>
        <translation>Der Regler wartet in seinem Bootloader.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="303" />
        <source>write its firmware with --flash</source>
        <translation>seine Firmware mit --flash schreiben</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="149" />
        <source>The controller refused the %1 settings.</source>
        <translation>Der Regler hat die Einstellungen (%1) abgelehnt.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="151" />
        <source>check that the settings file suits this controller and its firmware; a re-run is refused again</source>
        <translation>prüfen, ob die Einstellungsdatei zu diesem Regler und seiner Firmware passt; eine Wiederholung wird erneut abgelehnt</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="159" />
        <source>The controller refused the motor %1.</source>
        <translation>Der Regler hat den Motor %1 abgelehnt.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="160" />
        <source>check that the motor suits this controller</source>
        <translation>prüfen, ob der Motor zu diesem Regler passt</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="162" />
        <location filename="../../cli/productionjob.cpp" line="235" />
        <source>The controller did not confirm the motor %1.</source>
        <translation>Der Regler hat den Motor %1 nicht bestätigt.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="163" />
        <location filename="../../cli/productionjob.cpp" line="236" />
        <source>re-run with --motor on this port</source>
        <translation>mit --motor an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="169" />
        <source>Settings kept as backup %1</source>
        <translation>Einstellungen als Sicherung %1 aufbewahrt</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="316" />
        <source>The controller's motor is running; nothing was written.</source>
        <translation>Der Motor des Reglers läuft; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="317" />
        <source>stop the motor, then re-run on this port</source>
        <translation>den Motor anhalten, dann an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="323" />
        <source>Controller %1, firmware %2</source>
        <translation>Regler %1, Firmware %2</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="264" />
        <source>No controller was found.</source>
        <translation>Es wurde kein Regler gefunden.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="264" />
        <source>check the cable and the power of the controller, then re-run</source>
        <translation>Kabel und Stromversorgung des Reglers prüfen, dann erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="266" />
        <source>The port could not be opened: %1</source>
        <translation>Der Port konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="267" />
        <source>check that this is the controller's adapter and that no other program uses it, then re-run</source>
        <translation>prüfen, ob dies der Adapter des Reglers ist und kein anderes Programm ihn benutzt, dann erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="269" />
        <source>The port was not found.</source>
        <translation>Der Port wurde nicht gefunden.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="269" />
        <source>check the port name and that the adapter is plugged in, then re-run</source>
        <translation>Portnamen prüfen und ob der Adapter eingesteckt ist, dann erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="342" />
        <source>The update did not start.</source>
        <translation>Das Update hat nicht begonnen.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="343" />
        <source>stop the motor, then re-run --flash on this port</source>
        <translation>Motor anhalten, dann --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="348" />
        <source>Firmware written; waiting for the controller to start it</source>
        <translation>Firmware geschrieben; warte, bis der Regler sie startet</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="357" />
        <source>No answer from the controller; looking for it once more</source>
        <translation>Keine Antwort vom Regler; suche ihn noch einmal</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="186" />
        <location filename="../../cli/productionjob.cpp" line="361" />
        <source>re-run --flash on this port: the controller waits in its bootloader</source>
        <translation>--flash an diesem Port erneut ausführen: der Regler wartet in seinem Bootloader</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="186" />
        <location filename="../../cli/productionjob.cpp" line="188" />
        <source>interrupted</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="188" />
        <source>re-run on this port</source>
        <translation>an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="363" />
        <source>The port was lost during the update.</source>
        <translation>Der Port ging während des Updates verloren.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="364" />
        <source>plug the controller in again and re-run --flash on this port: it waits in its bootloader</source>
        <translation>Regler wieder anschließen und --flash an diesem Port erneut ausführen: er wartet in seinem Bootloader</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="366" />
        <source>its old firmware still runs: power it off and on, then re-run --flash on this port</source>
        <translation>seine alte Firmware läuft noch: aus- und wieder einschalten, dann --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="368" />
        <source>check the cable and the power of the controller, then re-run --flash on this port</source>
        <translation>Kabel und Stromversorgung des Reglers prüfen, dann --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="370" />
        <source>use a firmware file made for this controller and %1</source>
        <translation>eine Firmware-Datei für diesen Regler verwenden und %1</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="381" />
        <source>Controller %1 runs firmware %2</source>
        <translation>Regler %1 läuft mit Firmware %2</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="386" />
        <source>The controller did not start after the update.</source>
        <translation>Der Regler ist nach dem Update nicht gestartet.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="387" />
        <source>power the controller off and on; if it stays in its bootloader, re-run --flash on this port</source>
        <translation>Regler aus- und wieder einschalten; bleibt er in seinem Bootloader, --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="398" />
        <source>The backup was taken from the controller %1, not from this one; nothing was written.</source>
        <translation>Die Sicherung stammt vom Regler %1, nicht von diesem; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="400" />
        <source>choose a backup of this controller (kordoman --backups %1)</source>
        <translation>eine Sicherung dieses Reglers wählen (kordoman --backups %1)</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="418" />
        <source>The controller's settings could not be read; nothing was written.</source>
        <translation>Die Einstellungen des Reglers konnten nicht gelesen werden; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="449" />
        <source>The controller already holds these settings; no field changes.</source>
        <translation>Der Regler hat diese Einstellungen bereits; kein Feld ändert sich.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="450" />
        <source>Settings fields that change: %1</source>
        <translation>Einstellungen, die sich ändern: %1</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="494" />
        <source>check the cable, then re-run --restore-backup on this port</source>
        <translation>Kabel prüfen, dann --restore-backup an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="508" />
        <source>re-run with --settings on this port</source>
        <translation>mit --settings an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="425" />
        <source>Values out of range were limited: %1</source>
        <translation>Werte außerhalb des Bereichs wurden begrenzt: %1</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="437" />
        <source>Writing the settings</source>
        <translation>Schreibe die Einstellungen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="457" />
        <source>Settings stored; reading them back</source>
        <translation>Einstellungen gespeichert; lese sie zurück</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="150" />
        <location filename="../../cli/productionjob.cpp" line="467" />
        <location filename="../../cli/productionjob.cpp" line="480" />
        <source>PWM input</source>
        <translation>PWM-Eingang</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="150" />
        <location filename="../../cli/productionjob.cpp" line="469" />
        <location filename="../../cli/productionjob.cpp" line="482" />
        <source>motion</source>
        <translation>Bewegung</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="470" />
        <source>The controller did not confirm the settings (%1).</source>
        <translation>Der Regler hat die Einstellungen nicht bestätigt (%1).</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="484" />
        <source>The settings read back differ from those written (%1).</source>
        <translation>Die zurückgelesenen Einstellungen weichen von den geschriebenen ab (%1).</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="488" />
        <source>Settings confirmed</source>
        <translation>Einstellungen bestätigt</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="493" />
        <source>The controller did not answer after the settings were written.</source>
        <translation>Der Regler hat nach dem Schreiben der Einstellungen nicht geantwortet.</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="495" />
        <source>check the cable, then re-run with --settings on this port</source>
        <translation>Kabel prüfen, dann mit --settings an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="502" />
        <source>Writing the motor %1</source>
        <translation>Schreibe den Motor %1</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="508" />
        <source>re-run --restore-backup on this port</source>
        <translation>--restore-backup an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="523" />
        <source>Not written as in the settings file: %1</source>
        <translation>Nicht wie in der Einstellungsdatei geschrieben: %1</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="524" />
        <source>correct the settings file or the controller's address setting and re-run with --settings</source>
        <translation>die Einstellungsdatei oder die Adresseinstellung des Reglers berichtigen und mit --settings erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionjob.cpp" line="528" />
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ProductionLine</name>
    <message>
        <location filename="../../cli/productionline.cpp" line="62" />
        <source>No port to work on: name them with --port, or use --all-adapters with the maker's adapters plugged in.</source>
        <translation>Kein Port zum Bearbeiten: nennen Sie die Ports mit --port oder verwenden Sie --all-adapters mit angeschlossenen Herstelleradaptern.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="81" />
        <source>The firmware file %1 cannot be opened.</source>
        <translation>Die Firmware-Datei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="90" />
        <source>The settings file %1 cannot be opened.</source>
        <translation>Die Einstellungsdatei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="93" />
        <source>The file %1 holds no ESC settings.</source>
        <translation>Die Datei %1 enthält keine ESC-Einstellungen.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="145" />
        <source>The motor %1 is not in the motor database.</source>
        <translation>Der Motor %1 ist nicht in der Motordatenbank.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="222" />
        <source>done</source>
        <translation>fertig</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="296" />
        <source>%1 of %2 ports succeeded.</source>
        <translation>%1 von %2 Ports erfolgreich.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="75" />
        <location filename="../../cli/productionline.cpp" line="309" />
        <source>The report %1 cannot be written: %2</source>
        <translation>Der Bericht %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="96" />
        <source>The file %1 names no setting the controller knows.</source>
        <translation>Die Datei %1 nennt keine Einstellung, die der Regler kennt.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="103" />
        <source>Values of the file %1 are out of range: %2</source>
        <translation>Werte der Datei %1 liegen außerhalb des Bereichs: %2</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="113" />
        <source>The settings backup %1 cannot be read: %2</source>
        <translation>Die Einstellungssicherung %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="115" />
        <location filename="../../cli/productionline.cpp" line="129" />
        <source>The settings backup %1 holds no settings records.</source>
        <translation>Die Einstellungssicherung %1 enthält keine Einstellungsdatensätze.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="127" />
        <source>The file %1 holds no settings backup.</source>
        <translation>Die Datei %1 enthält keine Einstellungssicherung.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="148" />
        <source>The motor "%1" has no usable values. Motor is not set!</source>
        <translation>Der Motor „%1“ hat keine brauchbaren Werte. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="195" />
        <source>name each controller's port once and re-run</source>
        <translation>den Port jedes Reglers nur einmal nennen und erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="252" />
        <source>The controller %1 answers on the ports %2 and %3: the run is refused and nothing was written.</source>
        <translation>Der Regler %1 antwortet an den Ports %2 und %3: Der Lauf wird abgelehnt, nichts wurde geschrieben.</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="273" />
        <source>correct the command or its files and re-run</source>
        <translation>den Befehl oder seine Dateien berichtigen und erneut ausführen</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="350" />
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="350" />
        <source>Serial</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="350" />
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="350" />
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="350" />
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="350" />
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <location filename="../../cli/productionline.cpp" line="350" />
        <source>What to do</source>
        <translation>Was tun</translation>
    </message>
</context>
<context>
    <name>ProductionRecording</name>
    <message>
        <location filename="../../cli/productionrecording.cpp" line="16" />
        <source>The results cannot be recorded: %1</source>
        <translation>Die Ergebnisse können nicht festgehalten werden: %1</translation>
    </message>
    <message>
        <location filename="../../cli/productionrecording.cpp" line="31" />
        <source>The results cannot be recorded: %1; the outbox cannot take them either: %2</source>
        <translation>Die Ergebnisse können nicht festgehalten werden: %1; auch der Postausgang kann sie nicht aufnehmen: %2</translation>
    </message>
</context>
<context>
    <name>ResultsCommand</name>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="55" />
        <source>Runs sent from the outbox to %1: %2.</source>
        <translation>Aus dem Postausgang an %1 gesendete Läufe: %2.</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="57" />
        <source>Runs still waiting in the outbox %1: %2 (%3)</source>
        <translation>Im Postausgang %1 noch wartende Läufe: %2 (%3)</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="62" />
        <source>No results wait in the outbox.</source>
        <translation>Im Postausgang warten keine Ergebnisse.</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="107" />
        <source>The results database cannot be used.</source>
        <translation>Die Ergebnisdatenbank kann nicht verwendet werden.</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="132" />
        <source>The outbox %1 cannot be read: %2</source>
        <translation>Der Postausgang %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="144" />
        <source>No run is recorded for the controller %1 in %2.</source>
        <translation>Für den Regler %1 ist in %2 kein Lauf festgehalten.</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="148" />
        <source>Finished</source>
        <translation>Beendet</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="148" />
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="148" />
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="148" />
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="148" />
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="148" />
        <source>Operator</source>
        <translation>Bediener</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="149" />
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="149" />
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="149" />
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="152" />
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="152" />
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="154" />
        <source>%1, waiting in the outbox</source>
        <translation>%1, wartet im Postausgang</translation>
    </message>
    <message>
        <location filename="../../cli/resultscommand.cpp" line="162" />
        <source>Controller %1, results recorded: %2</source>
        <translation>Regler %1, festgehaltene Ergebnisse: %2</translation>
    </message>
</context>
<context>
    <name>ResultsLocation</name>
    <message>
        <location filename="../../results/resultsstore.cpp" line="80" />
        <source>The results database %1 is not a URL postgresql://USER[:PASSWORD]@HOST[:PORT]/DB.</source>
        <translation>Die Ergebnisdatenbank %1 ist keine URL postgresql://BENUTZER[:PASSWORT]@HOST[:PORT]/DB.</translation>
    </message>
    <message>
        <location filename="../../results/resultsstore.cpp" line="82" />
        <source>The results database %1 needs a user, a host and a database: postgresql://USER[:PASSWORD]@HOST[:PORT]/DB.</source>
        <translation>Die Ergebnisdatenbank %1 braucht einen Benutzer, einen Host und eine Datenbank: postgresql://BENUTZER[:PASSWORT]@HOST[:PORT]/DB.</translation>
    </message>
    <message>
        <location filename="../../results/resultsstore.cpp" line="86" />
        <source>The results database %1 takes no options after the database name.</source>
        <translation>Die Ergebnisdatenbank %1 nimmt nach dem Datenbanknamen keine Optionen an.</translation>
    </message>
</context>
<context>
    <name>ResultsRecorder</name>
    <message>
        <location filename="../../results/resultsrecorder.cpp" line="26" />
        <source>The database driver %1 is missing (for PostgreSQL: the package libqt5sql5-psql).</source>
        <translation>Der Datenbanktreiber %1 fehlt (für PostgreSQL: das Paket libqt5sql5-psql).</translation>
    </message>
    <message>
        <location filename="../../results/resultsrecorder.cpp" line="71" />
        <source>The results are recorded in %1.</source>
        <translation>Die Ergebnisse sind in %1 festgehalten.</translation>
    </message>
    <message>
        <location filename="../../results/resultsrecorder.cpp" line="77" />
        <source>Earlier runs sent from the outbox: %1.</source>
        <translation>Frühere Läufe aus dem Postausgang gesendet: %1.</translation>
    </message>
    <message>
        <location filename="../../results/resultsrecorder.cpp" line="80" />
        <source>Earlier runs still waiting in the outbox: %1 (%2).</source>
        <translation>Frühere Läufe, die noch im Postausgang warten: %1 (%2).</translation>
    </message>
    <message>
        <location filename="../../results/resultsrecorder.cpp" line="88" />
        <source>The results database cannot take the results (%1): the results wait in the outbox %2. Send them with --sync-results.</source>
        <translation>Die Ergebnisdatenbank kann die Ergebnisse nicht aufnehmen (%1): Die Ergebnisse warten im Postausgang %2. Senden Sie sie mit --sync-results.</translation>
    </message>
    <message>
        <location filename="../../results/resultsrecorder.cpp" line="94" />
        <source>The results could not be recorded: %1; the outbox %2 cannot take them either: %3</source>
        <translation>Die Ergebnisse konnten nicht festgehalten werden: %1; auch der Postausgang %2 kann sie nicht aufnehmen: %3</translation>
    </message>
</context>
<context>
    <name>ResultsStore</name>
    <message>
        <location filename="../../results/resultsstore.cpp" line="182" />
        <source>The database driver %1 is missing (for PostgreSQL: the package libqt5sql5-psql).</source>
        <translation>Der Datenbanktreiber %1 fehlt (für PostgreSQL: das Paket libqt5sql5-psql).</translation>
    </message>
    <message>
        <location filename="../../results/resultsstore.cpp" line="200" />
        <source>The results database %1 cannot be opened: %2</source>
        <translation>Die Ergebnisdatenbank %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <location filename="../../results/resultsstore.cpp" line="205" />
        <source>The results database %1 cannot be used: %2</source>
        <translation>Die Ergebnisdatenbank %1 kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <location filename="../../results/resultsstore.cpp" line="241" />
        <source>its schema version cannot be read</source>
        <translation>ihre Schemaversion kann nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../results/resultsstore.cpp" line="245" />
        <source>it was written by a newer program (schema version %1, this program knows %2)</source>
        <translation>sie wurde von einem neueren Programm geschrieben (Schemaversion %1, dieses Programm kennt %2)</translation>
    </message>
    <message>
        <location filename="../../results/resultsstore.cpp" line="422" />
        <source>The run %1 is not stored.</source>
        <translation>Der Lauf %1 ist nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>RunningMode</name>
    <message>
        <location filename="../../device/runningmode.cpp" line="5" />
        <source>The controller stays in running mode until it is switched off and on again (or unplugged and plugged in again); it then answers in communication mode, and this program finds it again.</source>
        <translation>Der Regler bleibt im Betriebsmodus, bis er aus- und wieder eingeschaltet (oder ab- und wieder angesteckt) wird; danach antwortet er im Kommunikationsmodus, und dieses Programm findet ihn wieder.</translation>
    </message>
    <message>
        <location filename="../../device/runningmode.cpp" line="11" />
        <source>%1

%2</source>
        <comment>a refusal, then the way back to communication mode</comment>
        <translation>%1

%2</translation>
    </message>
</context>
<context>
    <name>SettingsBackupsAction</name>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="37" />
        <source>Device is not connected</source>
        <translation>Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="44" />
        <source>The settings backups cannot be read: %1</source>
        <translation>Die Einstellungssicherungen können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="48" />
        <source>There are no settings backups of this controller yet.</source>
        <translation>Von diesem Regler gibt es noch keine Einstellungssicherungen.</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="53" />
        <source>%1: %2, firmware %3, %4</source>
        <translation>%1: %2, Firmware %3, %4</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="57" />
        <source>Settings backups</source>
        <translation>Einstellungssicherungen</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="58" />
        <source>Backups of the controller %1, newest first:</source>
        <translation>Sicherungen des Reglers %1, die neueste zuerst:</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="74" />
        <source>The controller holds the settings of this backup.</source>
        <translation>Der Regler hat die Einstellungen dieser Sicherung.</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="79" />
        <source>%1: now %2, backup %3</source>
        <translation>%1: jetzt %2, Sicherung %3</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="81" />
        <source>The new firmware holds other settings than the controller had before the update. Restore those kept before the update (backup %1)?</source>
        <translation>Die neue Firmware hat andere Einstellungen, als der Regler vor dem Update hatte. Die vor dem Update gesicherten wiederherstellen (Sicherung %1)?</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="84" />
        <source>Restoring the backup %1 changes these settings:</source>
        <translation>Die Wiederherstellung der Sicherung %1 ändert diese Einstellungen:</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="86" />
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="86" />
        <source>Keep the new settings</source>
        <translation>Neue Einstellungen behalten</translation>
    </message>
    <message>
        <location filename="../../app/settingsbackupsaction.cpp" line="86" />
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsDocument</name>
    <message>
        <location filename="../../device/settingsdocument.cpp" line="285" />
        <source>These values of the settings file are not numbers the program can use and were not applied: %1</source>
        <translation>Diese Werte der Einstellungsdatei sind keine Zahlen, die das Programm verwenden kann, und wurden nicht übernommen: %1</translation>
    </message>
</context>
<context>
    <name>SettingsRestore</name>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="14" />
        <source>The controller did not confirm the restored settings; they may not be stored.</source>
        <translation>Der Regler hat die wiederhergestellten Einstellungen nicht bestätigt; sie sind womöglich nicht gespeichert.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="15" />
        <location filename="../../device/settingsrestore.cpp" line="90" />
        <source>The controller's settings could not be read back after the restore.</source>
        <translation>Die Einstellungen des Reglers konnten nach der Wiederherstellung nicht zurückgelesen werden.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="24" />
        <source>The controller was lost during the restore; check its settings.</source>
        <translation>Die Verbindung zum Regler ging während der Wiederherstellung verloren; prüfen Sie seine Einstellungen.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="31" />
        <source>A restore is already running.</source>
        <translation>Eine Wiederherstellung läuft bereits.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="35" />
        <source>The controller's motor is running; stop it first.</source>
        <translation>Der Motor des Reglers läuft; halten Sie ihn zuerst an.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="36" />
        <source>Device is not connected</source>
        <translation>Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="40" />
        <source>This backup was taken from the controller %1, not from the one connected.</source>
        <translation>Diese Sicherung stammt vom Regler %1, nicht vom angeschlossenen.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="46" />
        <source>This backup holds no settings records.</source>
        <translation>Diese Sicherung enthält keine Einstellungsdatensätze.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="79" />
        <source>The controller refused the restored PWM input settings.</source>
        <translation>Der Regler hat die wiederhergestellten PWM-Eingangseinstellungen abgelehnt.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="80" />
        <source>The controller refused the restored motion settings.</source>
        <translation>Der Regler hat die wiederhergestellten Bewegungseinstellungen abgelehnt.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="96" />
        <source>The settings read back differ from the backup.</source>
        <translation>Die zurückgelesenen Einstellungen weichen von der Sicherung ab.</translation>
    </message>
    <message>
        <location filename="../../device/settingsrestore.cpp" line="98" />
        <source>The settings of the backup were written and confirmed by the controller.</source>
        <translation>Die Einstellungen der Sicherung wurden geschrieben und vom Regler bestätigt.</translation>
    </message>
</context>
<context>
    <name>SettingsSnapshots</name>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="107" />
        <source>before a firmware update</source>
        <translation>vor einem Firmware-Update</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="109" />
        <source>before a settings import</source>
        <translation>vor einem Einstellungsimport</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="111" />
        <source>before a settings write</source>
        <translation>vor dem Schreiben von Einstellungen</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="113" />
        <source>before a motor write</source>
        <translation>vor dem Schreiben eines Motors</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="115" />
        <source>before a restore</source>
        <translation>vor einer Wiederherstellung</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="201" />
        <source>there is no database directory</source>
        <translation>es gibt kein Datenbankverzeichnis</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="205" />
        <source>its directory does not exist</source>
        <translation>ihr Verzeichnis existiert nicht</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="211" />
        <source>the SQLite driver is missing</source>
        <translation>der SQLite-Treiber fehlt</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="295" />
        <source>the table %1 lacks the column %2</source>
        <translation>der Tabelle %1 fehlt die Spalte %2</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="336" />
        <source>%1; no file either: %2</source>
        <translation>%1; auch keine Datei: %2</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="345" />
        <source>The database could not keep the controller's settings (%1); they were saved to %2.</source>
        <translation>Die Datenbank konnte die Einstellungen des Reglers nicht aufnehmen (%1); sie wurden in %2 gespeichert.</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="347" />
        <source>The controller's settings could not be kept: %1.</source>
        <translation>Die Einstellungen des Reglers konnten nicht gesichert werden: %1.</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="364" />
        <source>there is no data directory</source>
        <translation>es gibt kein Datenverzeichnis</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="405" />
        <location filename="../../device/settingssnapshots.cpp" line="416" />
        <source>there is no backup %1</source>
        <translation>es gibt keine Sicherung %1</translation>
    </message>
    <message>
        <location filename="../../device/settingssnapshots.cpp" line="426" />
        <source>the number of days is negative</source>
        <translation>die Anzahl der Tage ist negativ</translation>
    </message>
</context>
<context>
    <name>SimulatedPort</name>
    <message>
        <location filename="../../sim/simulatedport.cpp" line="41" />
        <source>The simulated controller is gone</source>
        <translation>Der simulierte Regler ist nicht mehr da</translation>
    </message>
</context>
<context>
    <name>StorageBackWorker</name>
    <message>
        <location filename="../../recording/storagebackworker.cpp" line="100" />
        <source>there is no sample directory</source>
        <translation>es gibt kein Messdatenverzeichnis</translation>
    </message>
    <message>
        <location filename="../../recording/storagebackworker.cpp" line="102" />
        <source>%1 is not a directory</source>
        <translation>%1 ist kein Verzeichnis</translation>
    </message>
    <message>
        <location filename="../../recording/storagebackworker.cpp" line="104" />
        <source>the directory %1 cannot be created</source>
        <translation>das Verzeichnis %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <location filename="../../recording/storagebackworker.cpp" line="119" />
        <source>%1 cannot be opened: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <location filename="../../recording/storagebackworker.cpp" line="145" />
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../recording/storagebackworker.cpp" line="154" />
        <source>%1 of %2 telemetry samples were lost: %3.</source>
        <translation>%1 von %2 Telemetriewerten gingen verloren: %3.</translation>
    </message>
</context>
<context>
    <name>SupportBundle</name>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="69" />
        <source>Program: %1 (Qt %2)</source>
        <translation>Programm: %1 (Qt %2)</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="71" />
        <source>Controller: serial number %1, firmware %2.%3.%4</source>
        <translation>Regler: Seriennummer %1, Firmware %2.%3.%4</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="78" />
        <source>Controller: none connected</source>
        <translation>Regler: keiner verbunden</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="82" />
        <source>the settings (no controller connected)</source>
        <translation>die Einstellungen (kein Regler verbunden)</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="84" />
        <source>the error log (not read from the controller in this session)</source>
        <translation>das Fehlerprotokoll (in dieser Sitzung nicht vom Regler gelesen)</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="86" />
        <source>the last run data (not read from the controller in this session)</source>
        <translation>die Daten des letzten Laufs (in dieser Sitzung nicht vom Regler gelesen)</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="88" />
        <source>Not in this bundle: %1.</source>
        <translation>Nicht in diesem Paket: %1.</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="99" />
        <source>Last</source>
        <translation>Letzte</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="100" />
        <source>Previous</source>
        <translation>Vorherige</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="101" />
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="107" />
        <source>no errors or warnings</source>
        <translation>keine Fehler oder Warnungen</translation>
    </message>
    <message>
        <location filename="../../cli/supportbundle.cpp" line="140" />
        <source>An entry cannot be added to the archive.</source>
        <translation>Ein Eintrag kann nicht in das Archiv aufgenommen werden.</translation>
    </message>
</context>
<context>
    <name>SupportBundleAction</name>
    <message>
        <location filename="../../app/supportbundleaction.cpp" line="44" />
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location filename="../../app/supportbundleaction.cpp" line="45" />
        <source>Save support bundle...</source>
        <translation>Support-Paket speichern...</translation>
    </message>
    <message>
        <location filename="../../app/supportbundleaction.cpp" line="52" />
        <source>Save support bundle</source>
        <translation>Support-Paket speichern</translation>
    </message>
    <message>
        <location filename="../../app/supportbundleaction.cpp" line="52" />
        <source>Zip files (*.zip)</source>
        <translation>Zip-Dateien (*.zip)</translation>
    </message>
    <message>
        <location filename="../../app/supportbundleaction.cpp" line="62" />
        <location filename="../../app/supportbundleaction.cpp" line="66" />
        <source>Support bundle</source>
        <translation>Support-Paket</translation>
    </message>
    <message>
        <location filename="../../app/supportbundleaction.cpp" line="63" />
        <source>The support bundle %1 cannot be written: %2</source>
        <translation>Das Support-Paket %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../app/supportbundleaction.cpp" line="67" />
        <source>The support bundle was saved to %1. Send it to whoever helps you; it holds the versions, the port list, the device logs of this session and, with a controller connected, its settings, error log, last run data and the last minutes of the serial line.</source>
        <translation>Das Support-Paket wurde unter %1 gespeichert. Senden Sie es an Ihre Helfer; es enthält die Versionen, die Anschlussliste, die Geräteprotokolle dieser Sitzung und, wenn ein Regler verbunden ist, seine Einstellungen, sein Fehlerprotokoll, die Daten des letzten Laufs und die letzten Minuten der seriellen Leitung.</translation>
    </message>
</context>
<context>
    <name>SupportBundleRecorder</name>
    <message>
        <location filename="../../cli/supportbundlerecorder.cpp" line="59" />
        <source>Connected to %1.</source>
        <translation>Verbunden mit %1.</translation>
    </message>
</context>
<context>
    <name>TestHelper</name>
    <message>
        <location filename="../../tuning/testhelper.cpp" line="63" />
        <location filename="../../tuning/testhelper.cpp" line="337" />
        <location filename="../../tuning/testhelper.cpp" line="338" />
        <source>Tuning fail</source>
        <translation>Abstimmung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../../tuning/testhelper.cpp" line="87" />
        <source>Tuning stop</source>
        <translation>Abstimmung angehalten</translation>
    </message>
    <message>
        <location filename="../../tuning/testhelper.cpp" line="117" />
        <location filename="../../tuning/testhelper.cpp" line="267" />
        <source>Controller tuning was failed</source>
        <translation>Die Abstimmung des Reglers ist fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../../tuning/testhelper.cpp" line="261" />
        <source>Controller tuning was succesful</source>
        <translation>Die Abstimmung des Reglers war erfolgreich</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <location filename="../../ui/units.cpp" line="11" />
        <source>Nm</source>
        <translation>Nm</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="12" />
        <source>rpm</source>
        <translation>U/min</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="13" />
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="14" />
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="15" />
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="16" />
        <source>µs</source>
        <translation>µs</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="17" />
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="18" />
        <source>Ω</source>
        <translation>Ω</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="19" />
        <source>µH</source>
        <translation>µH</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="20" />
        <source>V/Hz</source>
        <translation>V/Hz</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="21" />
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="22" />
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="23" />
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <location filename="../../ui/units.cpp" line="48" />
        <source>%1 %2</source>
        <comment>a value and its unit</comment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>UpdateFwHelper</name>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="36" />
        <source>An update problem has occurred. Error 0x%1</source>
        <translation>Bei der Aktualisierung ist ein Problem aufgetreten. Fehler 0x%1</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="129" />
        <source>Resetting device</source>
        <translation>Gerät wird zurückgesetzt</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="133" />
        <source>The device is running. Please restart to update the firmware.</source>
        <translation>Das Gerät läuft. Bitte starten Sie es neu, um die Firmware zu aktualisieren.</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="139" />
        <source>Waiting for device to connect</source>
        <translation>Warten auf die Verbindung mit dem Gerät</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="152" />
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="171" />
        <source>Device was not connected</source>
        <translation>Das Gerät wurde nicht verbunden</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="109" />
        <location filename="../../firmware/updatefwhelper.cpp" line="210" />
        <location filename="../../firmware/updatefwhelper.cpp" line="217" />
        <source>Update error</source>
        <translation>Aktualisierungsfehler</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="58" />
        <source>The firmware file %1 cannot be opened (Error 0x%2).</source>
        <translation>Die Firmware-Datei %1 kann nicht geöffnet werden (Fehler 0x%2).</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="60" />
        <source>The firmware image is larger than the controller's flash (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Das Firmware-Abbild ist größer als der Flash-Speicher des Reglers (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="63" />
        <source>The file is not a firmware image for this controller: its length does not fit (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Die Datei ist kein Firmware-Abbild für diesen Regler: Ihre Länge passt nicht (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="66" />
        <source>The file is not a firmware image for this controller: its header is missing (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Die Datei ist kein Firmware-Abbild für diesen Regler: Ihr Kopf fehlt (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="69" />
        <source>The firmware image is made for another controller variant (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Das Firmware-Abbild ist für eine andere Reglervariante bestimmt (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="72" />
        <source>The file is not a firmware image for this controller: its checksum does not match (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Die Datei ist kein Firmware-Abbild für diesen Regler: Ihre Prüfsumme stimmt nicht (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="280" />
        <source>Update stopped</source>
        <translation>Aktualisierung abgebrochen</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="361" />
        <source>Device auto-connection</source>
        <translation>Automatische Verbindung mit dem Gerät</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="418" />
        <source>A controller waits in its bootloader. Choose the firmware and update it.</source>
        <translation>Ein Regler wartet in seinem Bootloader. Wählen Sie die Firmware und aktualisieren Sie ihn.</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="523" />
        <source>Firmware writing</source>
        <translation>Firmware wird geschrieben</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="615" />
        <source>Updating finish</source>
        <translation>Aktualisierung abgeschlossen</translation>
    </message>
    <message>
        <location filename="../../firmware/updatefwhelper.cpp" line="616" />
        <source>Firmware update successful</source>
        <translation>Firmware-Aktualisierung erfolgreich</translation>
    </message>
</context>
</TS>