<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AppBase</name>
    <message>
        <source>Control signal lost</source>
        <translation>Steuersignal verloren</translation>
    </message>
    <message>
        <source>Log file is not created</source>
        <translation>Die Protokolldatei wurde nicht angelegt</translation>
    </message>
    <message>
        <source>Data is not written to log file!</source>
        <translation>Daten wurden nicht in die Protokolldatei geschrieben!</translation>
    </message>
    <message>
        <source>Error: 0x%1</source>
        <translation>Fehler: 0x%1</translation>
    </message>
    <message>
        <source>Could not be read from the device: %1</source>
        <translation>Vom Gerät konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Parameteres are send to the device, now</source>
        <translation>Die Parameter werden gerade an das Gerät gesendet</translation>
    </message>
    <message>
        <source>Motor identification is still running</source>
        <translation>Die Motoridentifikation läuft noch</translation>
    </message>
    <message>
        <source>Please disable control first</source>
        <translation>Bitte zuerst die Steuerung abschalten</translation>
    </message>
    <message>
        <source>Firmware update is still running</source>
        <translation>Die Firmware-Aktualisierung läuft noch</translation>
    </message>
</context>
<context>
    <name>BackupsCommand</name>
    <message>
        <source>The backups in %1 cannot be read: %2</source>
        <translation>Die Sicherungen in %1 können nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Backups kept in files (the database could not take them):</source>
        <translation>In Dateien aufbewahrte Sicherungen (die Datenbank konnte sie nicht aufnehmen):</translation>
    </message>
    <message>
        <source>No settings backups.</source>
        <translation>Keine Einstellungssicherungen.</translation>
    </message>
    <message>
        <source>No settings backups of the controller %1.</source>
        <translation>Keine Einstellungssicherungen des Reglers %1.</translation>
    </message>
    <message>
        <source>The backups in %1 cannot be pruned: %2</source>
        <translation>Die Sicherungen in %1 können nicht ausgedünnt werden: %2</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be opened.</source>
        <translation>Die Einstellungsdatei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The file %1 holds no ESC settings.</source>
        <translation>Die Datei %1 enthält keine ESC-Einstellungen.</translation>
    </message>
    <message>
        <source>The file %1 names no setting the controller knows.</source>
        <translation>Die Datei %1 nennt keine Einstellung, die der Regler kennt.</translation>
    </message>
    <message>
        <source>Values of the file %1 are out of range: %2</source>
        <translation>Werte der Datei %1 liegen außerhalb des Bereichs: %2</translation>
    </message>
    <message>
        <source>No controller was found on %1.</source>
        <translation>An %1 wurde kein Regler gefunden.</translation>
    </message>
    <message>
        <source>The controller&apos;s settings could not be read.</source>
        <translation>Die Einstellungen des Reglers konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 (from its hardware)</source>
        <translation>%1 (aus seiner Hardware)</translation>
    </message>
    <message>
        <source>Controller %1 on %2, settings file %3</source>
        <translation>Regler %1 an %2, Einstellungsdatei %3</translation>
    </message>
    <message>
        <source>The controller holds the settings of the file.</source>
        <translation>Der Regler hat die Einstellungen der Datei.</translation>
    </message>
    <message>
        <source>Fields that differ: %1.</source>
        <translation>Abweichende Felder: %1.</translation>
    </message>
    <message>
        <source>Settings backups older than %1 days removed: %2 from the database, %3 backup files.</source>
        <translation>Einstellungssicherungen, älter als %1 Tage, entfernt: %2 aus der Datenbank, %3 Sicherungsdateien.</translation>
    </message>
    <message>
        <source>These backup files cannot be removed: %1</source>
        <translation>Diese Sicherungsdateien können nicht entfernt werden: %1</translation>
    </message>
</context>
<context>
    <name>CaptureFailureNotice</name>
    <message>
        <source>The capture file %1 cannot be written on: %2. The run goes on without it; the file holds the line up to that moment.</source>
        <translation>Die Aufzeichnungsdatei %1 kann nicht weiter geschrieben werden: %2. Der Lauf geht ohne sie weiter; die Datei enthält die Leitung bis zu diesem Zeitpunkt.</translation>
    </message>
</context>
<context>
    <name>CaptureTarget</name>
    <message>
        <source>The capture file %1 is also named as another file of this command (%2); choose another capture file.</source>
        <translation>Die Aufzeichnungsdatei %1 ist auch als andere Datei dieses Befehls angegeben (%2); wählen Sie eine andere Aufzeichnungsdatei.</translation>
    </message>
    <message>
        <source>The capture file %1 would replace a file of the program&apos;s own (%2); choose a file outside it.</source>
        <translation>Die Aufzeichnungsdatei %1 würde eine Datei des Programms selbst ersetzen (%2); wählen Sie eine Datei außerhalb davon.</translation>
    </message>
    <message>
        <source>%1 exists and is not a line capture; only a line capture is replaced. Choose another capture file.</source>
        <translation>%1 existiert und ist keine Leitungsaufzeichnung; nur eine Leitungsaufzeichnung wird ersetzt. Wählen Sie eine andere Aufzeichnungsdatei.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Configuration and diagnostics for the Kordo motor controller.</source>
        <translation>Konfiguration und Diagnose für den Kordo-Motorregler.</translation>
    </message>
    <message>
        <source>Run on the built-in simulated controller.</source>
        <translation>Mit dem eingebauten simulierten Regler arbeiten.</translation>
    </message>
    <message>
        <source>Add a serial port; a serial number starting with AE marks the maker&apos;s adapter.</source>
        <translation>Eine serielle Schnittstelle hinzufügen; eine Seriennummer, die mit AE beginnt, kennzeichnet den Adapter des Herstellers.</translation>
    </message>
    <message>
        <source>Keep settings, logs and the motor database in this directory.</source>
        <translation>Einstellungen, Protokolle und Motordatenbank in diesem Verzeichnis ablegen.</translation>
    </message>
    <message>
        <source>Write the motors of the database to a motor file and exit.</source>
        <translation>Die Motoren der Datenbank in eine Motordatei schreiben und beenden.</translation>
    </message>
    <message>
        <source>With --export-motors: export only this motor (repeatable). Otherwise: write this motor from the database into the controllers on the ports.</source>
        <translation>Mit --export-motors: nur diesen Motor exportieren (wiederholbar). Sonst: diesen Motor aus der Datenbank in die Regler an den Ports schreiben.</translation>
    </message>
    <message>
        <source>Read the motors of a motor file into the database and exit.</source>
        <translation>Die Motoren einer Motordatei in die Datenbank einlesen und beenden.</translation>
    </message>
    <message>
        <source>With --import-motors: replace the whole motor list instead of adding.</source>
        <translation>Mit --import-motors: die ganze Motorliste ersetzen statt zu ergänzen.</translation>
    </message>
    <message>
        <source>List the serial ports, tell the maker&apos;s adapter and whether each can be opened, and exit.</source>
        <translation>Die seriellen Anschlüsse auflisten, den Adapter des Herstellers erkennen, angeben, ob sich jeder öffnen lässt, und beenden.</translation>
    </message>
    <message>
        <source>Write a support bundle (zip) for whoever helps you, and exit.</source>
        <translation>Ein Support-Paket (zip) für Ihre Helfer schreiben und beenden.</translation>
    </message>
    <message>
        <source>Write a firmware image into the connected controller (or the one waiting in its bootloader), or into the controllers on several ports at once, and exit: 0 when every controller succeeded.</source>
        <translation>Ein Firmware-Abbild in den angeschlossenen Regler (oder den in seinem Bootloader wartenden) oder gleichzeitig in die Regler an mehreren Anschlüssen schreiben und beenden: 0, wenn jeder Regler erfolgreich war.</translation>
    </message>
    <message>
        <source>Give only one of --export-motors, --import-motors, --list-ports, --support-bundle and --flash or --settings.</source>
        <translation>Geben Sie nur eine der Optionen --export-motors, --import-motors, --list-ports, --support-bundle und --flash oder --settings an.</translation>
    </message>
    <message>
        <source>Write an ESC settings file into the controllers on the ports (after --flash), each write confirmed by the controller, and exit: 0 when every port succeeded.</source>
        <translation>Eine ESC-Einstellungsdatei in die Regler an den Ports schreiben (nach --flash), jeden Schreibvorgang vom Regler bestätigt, und beenden: 0, wenn jeder Port erfolgreich war.</translation>
    </message>
    <message>
        <source>With --flash, --settings or --motor: work on every port of the maker&apos;s adapter at once.</source>
        <translation>Mit --flash, --settings oder --motor: an allen Ports des Herstelleradapters gleichzeitig arbeiten.</translation>
    </message>
    <message>
        <source>With --flash, --settings or --motor: write the summary table as CSV.</source>
        <translation>Mit --flash, --settings oder --motor: die Übersichtstabelle als CSV schreiben.</translation>
    </message>
    <message>
        <source>With --flash, --settings, --motor, --sync-results or --history: keep the results in this PostgreSQL database instead of the data directory&apos;s.</source>
        <translation>Mit --flash, --settings, --motor, --sync-results oder --history: die Ergebnisse in dieser PostgreSQL-Datenbank statt in der des Datenverzeichnisses führen.</translation>
    </message>
    <message>
        <source>Send the results waiting in the outbox to the results database, and exit.</source>
        <translation>Die im Postausgang wartenden Ergebnisse an die Ergebnisdatenbank senden und beenden.</translation>
    </message>
    <message>
        <source>Print every recorded run for one controller, newest first, and exit.</source>
        <translation>Jeden festgehaltenen Lauf eines Reglers ausgeben, den neuesten zuerst, und beenden.</translation>
    </message>
    <message>
        <source>With --flash, --settings, --motor, --list-ports or --history: print one JSON object per line instead of text.</source>
        <translation>Mit --flash, --settings, --motor, --list-ports oder --history: ein JSON-Objekt pro Zeile statt Text ausgeben.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Unerwartetes Argument: %1</translation>
    </message>
    <message>
        <source>--export-motors and --import-motors cannot be combined.</source>
        <translation>--export-motors und --import-motors können nicht kombiniert werden.</translation>
    </message>
    <message>
        <source>The firmware file name is empty.</source>
        <translation>Der Name der Firmware-Datei ist leer.</translation>
    </message>
    <message>
        <source>The support bundle file name is empty.</source>
        <translation>Der Dateiname des Support-Pakets ist leer.</translation>
    </message>
    <message>
        <source>The settings file name is empty.</source>
        <translation>Der Name der Einstellungsdatei ist leer.</translation>
    </message>
    <message>
        <source>List the settings backups (id, time, serial number, firmware, reason), of one controller when its serial number follows, and exit.</source>
        <translation>Die Einstellungssicherungen auflisten (Nummer, Zeit, Seriennummer, Firmware, Anlass), die eines Reglers, wenn seine Seriennummer folgt, und beenden.</translation>
    </message>
    <message>
        <source>Remove the settings backups older than DAYS days, and exit.</source>
        <translation>Die Einstellungssicherungen entfernen, die älter als DAYS Tage sind, und beenden.</translation>
    </message>
    <message>
        <source>Write a settings backup (its number, or a backup file the database could not take) back into its controller on --port (each write confirmed and read back), and exit: 0 on success.</source>
        <translation>Eine Einstellungssicherung (ihre Nummer oder eine Sicherungsdatei, die die Datenbank nicht aufnehmen konnte) in ihren Regler an --port zurückschreiben (jeder Schreibvorgang bestätigt und zurückgelesen) und beenden: 0 bei Erfolg.</translation>
    </message>
    <message>
        <source>Print the fields in which the controller on --port differs from a settings file, and exit: 0 when equal, 1 when they differ, 2 on an error.</source>
        <translation>Die Felder ausgeben, in denen der Regler an --port von einer Einstellungsdatei abweicht, und beenden: 0 bei Gleichheit, 1 bei Abweichungen, 2 bei einem Fehler.</translation>
    </message>
    <message>
        <source>Record everything on the serial line (both directions, with time stamps) into a pcap file for Wireshark or --decode.</source>
        <translation>Alles auf der seriellen Leitung (beide Richtungen, mit Zeitstempeln) in eine pcap-Datei für Wireshark oder --decode aufzeichnen.</translation>
    </message>
    <message>
        <source>Print a line capture as text (time, direction, message, fields) and exit.</source>
        <translation>Eine Leitungsaufzeichnung als Text ausgeben (Zeit, Richtung, Nachricht, Felder) und beenden.</translation>
    </message>
    <message>
        <source>Give --backups, --prune-backups, --restore-backup or --diff-settings alone (with --port and --data-dir).</source>
        <translation>Geben Sie --backups, --prune-backups, --restore-backup oder --diff-settings allein an (mit --port und --data-dir).</translation>
    </message>
    <message>
        <source>--restore-backup and --diff-settings work on one controller: name its port with --port.</source>
        <translation>--restore-backup und --diff-settings arbeiten mit einem Regler: nennen Sie seinen Port mit --port.</translation>
    </message>
    <message>
        <source>--backups and --prune-backups take no --port.</source>
        <translation>--backups und --prune-backups nehmen kein --port.</translation>
    </message>
    <message>
        <source>The serial number %1 is not a number.</source>
        <translation>Die Seriennummer %1 ist keine Zahl.</translation>
    </message>
    <message>
        <source>The number of days %1 is not a whole number of 0 or more.</source>
        <translation>Die Anzahl der Tage %1 ist keine ganze Zahl von 0 oder mehr.</translation>
    </message>
    <message>
        <source>The backup %1 is not a backup number (see --backups).</source>
        <translation>%1 ist keine Sicherungsnummer (siehe --backups).</translation>
    </message>
    <message>
        <source>The backup file name is empty.</source>
        <translation>Der Name der Sicherungsdatei ist leer.</translation>
    </message>
    <message>
        <source>The report file name is empty.</source>
        <translation>Der Name der Berichtsdatei ist leer.</translation>
    </message>
    <message>
        <source>The motor name is empty.</source>
        <translation>Der Motorname ist leer.</translation>
    </message>
    <message>
        <source>Give one --motor for the controllers.</source>
        <translation>Geben Sie für die Regler ein --motor an.</translation>
    </message>
    <message>
        <source>--all-adapters and --report are used only with --flash, --settings or --motor.</source>
        <translation>--all-adapters und --report werden nur mit --flash, --settings oder --motor verwendet.</translation>
    </message>
    <message>
        <source>--motor is used with --export-motors, or with --port, --flash or --settings.</source>
        <translation>--motor wird mit --export-motors oder mit --port, --flash oder --settings verwendet.</translation>
    </message>
    <message>
        <source>--overwrite is used only with --import-motors.</source>
        <translation>--overwrite gilt nur zusammen mit --import-motors.</translation>
    </message>
    <message>
        <source>--decode cannot be combined with another command or with --capture.</source>
        <translation>--decode kann nicht mit einem anderen Befehl oder mit --capture kombiniert werden.</translation>
    </message>
    <message>
        <source>The capture file name is empty.</source>
        <translation>Der Name der Aufzeichnungsdatei ist leer.</translation>
    </message>
    <message>
        <source>The motor file name is empty.</source>
        <translation>Der Name der Motordatei ist leer.</translation>
    </message>
    <message>
        <source>Give --sync-results or --history alone, with --results-db or --data-dir at most (and --json with --history).</source>
        <translation>Geben Sie --sync-results oder --history allein an, höchstens mit --results-db oder --data-dir (und --json mit --history).</translation>
    </message>
    <message>
        <source>The serial number for --history is empty.</source>
        <translation>Die Seriennummer für --history ist leer.</translation>
    </message>
    <message>
        <source>--results-db is used only with --flash, --settings, --motor, --sync-results or --history.</source>
        <translation>--results-db wird nur mit --flash, --settings, --motor, --sync-results oder --history verwendet.</translation>
    </message>
    <message>
        <source>The results database URL is empty.</source>
        <translation>Die URL der Ergebnisdatenbank ist leer.</translation>
    </message>
    <message>
        <source>With --flash: update a controller even when its settings can be kept neither in the database nor in a file.</source>
        <translation>Mit --flash: einen Regler auch dann aktualisieren, wenn seine Einstellungen weder in der Datenbank noch in einer Datei gesichert werden können.</translation>
    </message>
    <message>
        <source>--without-backup is used only with --flash.</source>
        <translation>--without-backup wird nur mit --flash verwendet.</translation>
    </message>
    <message>
        <source>With --prune-backups 0: remove every settings backup, the backup files as well.</source>
        <translation>Mit --prune-backups 0: jede Einstellungssicherung entfernen, auch die Sicherungsdateien.</translation>
    </message>
    <message>
        <source>%1 and %2 are two commands: give one at a time.</source>
        <translation>%1 und %2 sind zwei Befehle: geben Sie einen nach dem anderen an.</translation>
    </message>
    <message>
        <source>--prune-backups 0 removes every settings backup: add --all to mean it.</source>
        <translation>--prune-backups 0 entfernt jede Einstellungssicherung: geben Sie --all dazu, wenn Sie das wollen.</translation>
    </message>
    <message>
        <source>--all is used only with --prune-backups 0.</source>
        <translation>--all wird nur mit --prune-backups 0 verwendet.</translation>
    </message>
    <message>
        <source>--json is used only with --flash, --settings, --motor, --list-ports, --history, --backups, --restore-backup or --diff-settings.</source>
        <translation>--json wird nur mit --flash, --settings, --motor, --list-ports, --history, --backups, --restore-backup oder --diff-settings verwendet.</translation>
    </message>
    <message>
        <source>--capture is used only with the window, --flash, --settings, --motor, --restore-backup or --diff-settings: the other commands talk to no controller.</source>
        <translation>--capture wird nur mit dem Fenster, --flash, --settings, --motor, --restore-backup oder --diff-settings verwendet: die anderen Befehle sprechen mit keinem Regler.</translation>
    </message>
</context>
<context>
    <name>ControlPage</name>
    <message>
        <source>Curve 1</source>
        <translation>Kurve 1</translation>
    </message>
    <message>
        <source>Curve 2</source>
        <translation>Kurve 2</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Uncheck to freeze the plot; the values keep updating</source>
        <translation>Abwählen hält das Diagramm an; die Werte laufen weiter</translation>
    </message>
    <message>
        <source>Save plot...</source>
        <translation>Diagramm speichern...</translation>
    </message>
    <message>
        <source>Save the plot as a PNG image</source>
        <translation>Das Diagramm als PNG-Bild speichern</translation>
    </message>
    <message>
        <source>Save samples...</source>
        <translation>Messwerte speichern...</translation>
    </message>
    <message>
        <source>Save the samples of this run as a CSV table</source>
        <translation>Die Messwerte dieses Laufs als CSV-Tabelle speichern</translation>
    </message>
    <message>
        <source>Telemetry</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Drehzahl</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>V-Dc</source>
        <translation>V-DC</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Torque</source>
        <translation>Drehmoment</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Pwm</source>
        <translation>PWM</translation>
    </message>
    <message>
        <source>Rs</source>
        <translation>Rs</translation>
    </message>
    <message>
        <source>Flux</source>
        <translation>Fluss</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Duty cycle</source>
        <translation>Tastverhältnis</translation>
    </message>
    <message>
        <source>Enable control</source>
        <translation>Steuerung aktivieren</translation>
    </message>
    <message>
        <source>Dead Band</source>
        <translation>Totband</translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation>Abstimmung</translation>
    </message>
    <message>
        <source>Toggling</source>
        <translation>Wechselbetrieb</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Stop the motor (Esc)</source>
        <translation>Motor anhalten (Esc)</translation>
    </message>
    <message>
        <source>Motor stopped</source>
        <translation>Motor angehalten</translation>
    </message>
    <message>
        <source>Controller params tuninig is stopped because motor has not propeler or propeler is inconvenient. You can set approximation of params or default params</source>
        <translation>Die Abstimmung der Reglerparameter wurde beendet, weil der Motor keinen oder einen ungeeigneten Propeller hat. Sie können genäherte Parameter oder die Standardparameter setzen</translation>
    </message>
    <message>
        <source>Save plot</source>
        <translation>Diagramm speichern</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>The plot could not be saved to %1</source>
        <translation>Das Diagramm konnte nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>Plot saved to %1</source>
        <translation>Diagramm in %1 gespeichert</translation>
    </message>
    <message>
        <source>Save samples</source>
        <translation>Messwerte speichern</translation>
    </message>
    <message>
        <source>CSV tables (*.csv)</source>
        <translation>CSV-Tabellen (*.csv)</translation>
    </message>
    <message>
        <source>The samples could not be saved to %1: %2</source>
        <translation>Die Messwerte konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n samples saved to %1</source>
        <translation>
            <numerusform>%n Messwert in %1 gespeichert</numerusform>
            <numerusform>%n Messwerte in %1 gespeichert</numerusform>
        </translation>
    </message>
    <message>
        <source>The plot could not be saved to %1: %2</source>
        <translation>Das Diagramm konnte nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>No controller is connected: the motor cannot run.</source>
        <translation>Kein Regler ist angeschlossen: Der Motor kann nicht laufen.</translation>
    </message>
    <message>
        <source>The controller is in communication mode: the motor cannot run. In running mode it can; the controller then stays in running mode until it is switched off and on again.</source>
        <translation>Der Regler ist im Kommunikationsmodus: Der Motor kann nicht laufen. Im Betriebsmodus kann er es; der Regler bleibt dann im Betriebsmodus, bis er aus- und wieder eingeschaltet wird.</translation>
    </message>
    <message>
        <source>The simulated controller leaves running mode when it is switched off and on.</source>
        <translation>Der simulierte Regler verlässt den Betriebsmodus, wenn er aus- und wieder eingeschaltet wird.</translation>
    </message>
    <message>
        <source>The controller is in its bootloader: the motor cannot run.</source>
        <translation>Der Regler ist in seinem Bootloader: Der Motor kann nicht laufen.</translation>
    </message>
    <message>
        <source>The simulated controller is switched off and on again</source>
        <translation>Der simulierte Regler wird aus- und wieder eingeschaltet</translation>
    </message>
    <message>
        <source>Switch to running mode...</source>
        <translation>In den Betriebsmodus schalten...</translation>
    </message>
    <message>
        <source>Switch off and on</source>
        <translation>Aus- und wieder einschalten</translation>
    </message>
</context>
<context>
    <name>DataDirectory</name>
    <message>
        <source>The data directory %1 cannot be created or written to.</source>
        <translation>Das Datenverzeichnis %1 kann nicht angelegt oder beschrieben werden.</translation>
    </message>
    <message>
        <source>No data directory can be written: neither %1 nor %2.</source>
        <translation>Kein Datenverzeichnis ist beschreibbar: weder %1 noch %2.</translation>
    </message>
    <message>
        <source>The directory %1 cannot be created.</source>
        <translation>Das Verzeichnis %1 kann nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>DbManager</name>
    <message>
        <source>The motor name is empty.</source>
        <translation>Der Motorname ist leer.</translation>
    </message>
    <message>
        <source>The motor name &quot;%1&quot; contains &quot;;&quot;, which a motor name must not contain.</source>
        <translation>Der Motorname &quot;%1&quot; enthält &quot;;&quot;, das ein Motorname nicht enthalten darf.</translation>
    </message>
    <message>
        <source>The motor name contains a line break, which a motor name must not contain.</source>
        <translation>Der Motorname enthält einen Zeilenumbruch, den ein Motorname nicht enthalten darf.</translation>
    </message>
    <message>
        <source>the SQLite driver is missing</source>
        <translation>der SQLite-Treiber fehlt</translation>
    </message>
    <message>
        <source>There is no motor database: no directory for it can be used. Motors cannot be listed, stored or exchanged.</source>
        <translation>Es gibt keine Motordatenbank: Für sie kann kein Verzeichnis verwendet werden. Motoren können weder aufgelistet noch gespeichert oder ausgetauscht werden.</translation>
    </message>
    <message>
        <source>its directory does not exist</source>
        <translation>ihr Verzeichnis existiert nicht</translation>
    </message>
    <message>
        <source>there is no database file, and none can be created there</source>
        <translation>es gibt keine Datenbankdatei, und dort kann keine angelegt werden</translation>
    </message>
    <message>
        <source>the table %1 lacks columns</source>
        <translation>der Tabelle %1 fehlen Spalten</translation>
    </message>
    <message>
        <source>The motor database %1 cannot be used: %2. Motors cannot be listed, stored or exchanged.</source>
        <translation>Die Motordatenbank %1 ist nicht nutzbar: %2. Motoren können weder aufgelistet noch gespeichert oder ausgetauscht werden.</translation>
    </message>
    <message>
        <source>The motor database %1 cannot be written: %2. Motors can be listed and exported, but not stored, renamed, removed or imported.</source>
        <translation>Die Motordatenbank %1 ist nicht beschreibbar: %2. Motoren können aufgelistet und exportiert, aber nicht gespeichert, umbenannt, gelöscht oder importiert werden.</translation>
    </message>
    <message>
        <source>The motor database %1 is in use by another program. Motors cannot be stored, renamed, removed or imported until it is free; the program tries again by itself.</source>
        <translation>Die Motordatenbank %1 wird von einem anderen Programm benutzt. Motoren können erst gespeichert, umbenannt, gelöscht oder importiert werden, wenn sie frei ist; das Programm versucht es selbst erneut.</translation>
    </message>
    <message>
        <source>The motor database %1 is damaged (%2). Its motors cannot be read. Move the file away to start a new motor database.</source>
        <translation>Die Motordatenbank %1 ist beschädigt (%2). Ihre Motoren können nicht gelesen werden. Verschieben Sie die Datei, um eine neue Motordatenbank zu beginnen.</translation>
    </message>
    <message>
        <source>The motor was not stored: the motor database %1 is in use by another program. It is stored as soon as the database is free again.</source>
        <translation>Der Motor wurde nicht gespeichert: Die Motordatenbank %1 wird von einem anderen Programm benutzt. Er wird gespeichert, sobald die Datenbank wieder frei ist.</translation>
    </message>
    <message>
        <source>Unknown motor %1</source>
        <translation>Unbekannter Motor %1</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>PWM input settings</source>
        <translation>PWM-Eingangseinstellungen</translation>
    </message>
    <message>
        <source>motion settings</source>
        <translation>Bewegungseinstellungen</translation>
    </message>
    <message>
        <source>motor parameters</source>
        <translation>Motorparameter</translation>
    </message>
    <message>
        <source>motor data</source>
        <translation>Motordaten</translation>
    </message>
    <message>
        <source>motor hours</source>
        <translation>Motorstunden</translation>
    </message>
</context>
<context>
    <name>DeviceRecords</name>
    <message>
        <source>Hw</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Eeprom</source>
        <translation>EEPROM</translation>
    </message>
    <message>
        <source>Undervoltage</source>
        <translation>Unterspannung</translation>
    </message>
    <message>
        <source>Overvoltage</source>
        <translation>Überspannung</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Wrong Rs</source>
        <translation>Falscher Rs</translation>
    </message>
    <message>
        <source>Watchdog</source>
        <translation>Watchdog</translation>
    </message>
    <message>
        <source>Valid data</source>
        <translation>Gültige Daten</translation>
    </message>
    <message>
        <source>Overtemp ESC</source>
        <translation>Übertemperatur Regler</translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>Phase A</translation>
    </message>
    <message>
        <source>Phase B</source>
        <translation>Phase B</translation>
    </message>
    <message>
        <source>Phase C</source>
        <translation>Phase C</translation>
    </message>
    <message>
        <source>DRV</source>
        <translation>Treiber</translation>
    </message>
    <message>
        <source>Signal diff</source>
        <translation>Signaldifferenz</translation>
    </message>
    <message>
        <source>DRV setup</source>
        <translation>Treibereinstellung</translation>
    </message>
    <message>
        <source>Motor stop</source>
        <translation>Motorstillstand</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Torque</source>
        <translation>Drehmoment</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Drehzahl</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>V-Dc</source>
        <translation>V-DC</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Pwm</source>
        <translation>PWM</translation>
    </message>
    <message>
        <source>Rs</source>
        <translation>Rs</translation>
    </message>
    <message>
        <source>Flux</source>
        <translation>Fluss</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Demagnetization</source>
        <translation>Entmagnetisierung</translation>
    </message>
</context>
<context>
    <name>DeviceStatusView</name>
    <message>
        <source>Device %1</source>
        <translation>Gerät %1</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Kein Gerät</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Boot</source>
        <translation>Boot</translation>
    </message>
    <message>
        <source>Flashing</source>
        <translation>Flashen</translation>
    </message>
    <message>
        <source>Non-init device</source>
        <translation>Nicht initialisiertes Gerät</translation>
    </message>
</context>
<context>
    <name>DiagnosticsCommand</name>
    <message>
        <source>The support bundle %1 cannot be written: %2</source>
        <translation>Das Support-Paket %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Support bundle written to %1.</source>
        <translation>Support-Paket nach %1 geschrieben.</translation>
    </message>
    <message>
        <source>The port %1 named with --port does not exist.</source>
        <translation>Der mit --port genannte Port %1 existiert nicht.</translation>
    </message>
</context>
<context>
    <name>EscSettingsPage</name>
    <message>
        <source>PWM input</source>
        <translation>PWM-Eingang</translation>
    </message>
    <message>
        <source>Low level</source>
        <translation>Unterer Pegel</translation>
    </message>
    <message>
        <source> µs</source>
        <translation> µs</translation>
    </message>
    <message>
        <source>Center level</source>
        <translation>Mittlerer Pegel</translation>
    </message>
    <message>
        <source>High level</source>
        <translation>Oberer Pegel</translation>
    </message>
    <message>
        <source>Dead zone</source>
        <translation>Totzone</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>PWM type</source>
        <translation>PWM-Art</translation>
    </message>
    <message>
        <source>Unipolar</source>
        <translation>Unipolar</translation>
    </message>
    <message>
        <source>Bipolar</source>
        <translation>Bipolar</translation>
    </message>
    <message>
        <source>Control type</source>
        <translation>Regelungsart</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Spannung</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Drehzahl</translation>
    </message>
    <message>
        <source>Speed norm</source>
        <translation>Drehzahlnorm</translation>
    </message>
    <message>
        <source> rpm</source>
        <translation> U/min</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Digital control</source>
        <translation>Digitale Steuerung</translation>
    </message>
    <message>
        <source>Analog control</source>
        <translation>Analoge Steuerung</translation>
    </message>
    <message>
        <source>Stored in the device</source>
        <translation>Im Gerät gespeichert</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>Bewegung</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Mid</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Brake</source>
        <translation>Bremse</translation>
    </message>
    <message>
        <source>Reverse direction</source>
        <translation>Drehrichtung umkehren</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <source>Time to leave</source>
        <translation>Haltezeit</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>Controller Kp</source>
        <translation>Regler Kp</translation>
    </message>
    <message>
        <source>Controller Kff</source>
        <translation>Regler Kff</translation>
    </message>
    <message>
        <source>PWM input characteristic</source>
        <translation>PWM-Eingangskennlinie</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>The settings kept before each update, import and write; restore one</source>
        <translation>Die vor jedem Update, Import und Schreiben gesicherten Einstellungen; eine davon wiederherstellen</translation>
    </message>
    <message>
        <source>Backups...</source>
        <translation>Sicherungen...</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <source>Get errors</source>
        <translation>Fehler lesen</translation>
    </message>
    <message>
        <source>Clear errors</source>
        <translation>Fehler löschen</translation>
    </message>
    <message>
        <source>Get run data</source>
        <translation>Laufdaten lesen</translation>
    </message>
    <message>
        <source>Get resistances</source>
        <translation>Widerstände lesen</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorherige</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Letzte</translation>
    </message>
    <message>
        <source>Last run</source>
        <translation>Letzter Lauf</translation>
    </message>
    <message>
        <source>Resistances</source>
        <translation>Widerstände</translation>
    </message>
    <message>
        <source>Controller Ki</source>
        <translation>Regler Ki</translation>
    </message>
    <message>
        <source>The controller holds %1, outside the usual range %2 to %3.</source>
        <translation>Der Regler hält %1, außerhalb des üblichen Bereichs von %2 bis %3.</translation>
    </message>
    <message>
        <source>Input (full scale = 1)</source>
        <translation>Eingang (Vollausschlag = 1)</translation>
    </message>
    <message>
        <source>The settings have not been read from the controller yet: there is nothing to export.</source>
        <translation>Die Einstellungen wurden noch nicht vom Regler gelesen: Es gibt nichts zu exportieren.</translation>
    </message>
    <message>
        <source>Choose params</source>
        <translation>Parameter wählen</translation>
    </message>
    <message>
        <source>XML Files (*.xml)</source>
        <translation>XML-Dateien (*.xml)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>File saving failed!</source>
        <translation>Speichern der Datei fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>File opening failed!</source>
        <translation>Öffnen der Datei fehlgeschlagen!</translation>
    </message>
    <message numerus="yes">
        <source>Writing this file changes %n setting(s) of the controller:</source>
        <translation>
            <numerusform>Das Schreiben dieser Datei ändert %n Einstellung des Reglers:</numerusform>
            <numerusform>Das Schreiben dieser Datei ändert %n Einstellungen des Reglers:</numerusform>
        </translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Controller now</source>
        <translation>Regler jetzt</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Values out of range are limited: %1</source>
        <translation>Werte außerhalb des Bereichs werden begrenzt: %1</translation>
    </message>
    <message>
        <source>The settings have not been read from the controller yet: the file cannot be compared with them.</source>
        <translation>Die Einstellungen wurden noch nicht aus dem Regler gelesen: Die Datei kann nicht mit ihnen verglichen werden.</translation>
    </message>
    <message>
        <source>The controller already holds the settings of this file: nothing was written.</source>
        <translation>Der Regler hat bereits die Einstellungen dieser Datei: Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Not applied, as the controller takes its address from hardware: %1</source>
        <translation>Nicht übernommen, da der Regler seine Adresse aus der Hardware bezieht: %1</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>File not contain settings!</source>
        <translation>Die Datei enthält keine Einstellungen!</translation>
    </message>
    <message>
        <source>Values out of range were limited: %1</source>
        <translation>Werte außerhalb des Bereichs wurden begrenzt: %1</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>Settings are exported to %1.</source>
        <translation>Die Einstellungen wurden nach %1 exportiert.</translation>
    </message>
</context>
<context>
    <name>EscSettingsText</name>
    <message>
        <source>Errors</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warns</source>
        <translation>Warnungen</translation>
    </message>
    <message>
        <source>Max temp ESC</source>
        <translation>Max. Temperatur Regler</translation>
    </message>
    <message>
        <source>Max temp Motor</source>
        <translation>Max. Temperatur Motor</translation>
    </message>
    <message>
        <source>Avg current</source>
        <translation>Mittlerer Strom</translation>
    </message>
    <message>
        <source>Max current</source>
        <translation>Max. Strom</translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>Phase A</translation>
    </message>
    <message>
        <source>Phase B</source>
        <translation>Phase B</translation>
    </message>
    <message>
        <source>Phase C</source>
        <translation>Phase C</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Gesamt</translation>
    </message>
</context>
<context>
    <name>FileChecks</name>
    <message>
        <source>%1 is not a regular file; only a regular file is replaced.</source>
        <translation>%1 ist keine gewöhnliche Datei; ersetzt wird nur eine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>%1 is a link that leads round in a loop.</source>
        <translation>%1 ist ein Link, der im Kreis führt.</translation>
    </message>
</context>
<context>
    <name>FirmwarePage</name>
    <message>
        <source>Firmware update</source>
        <translation>Firmware-Aktualisierung</translation>
    </message>
    <message>
        <source>Firmware file:</source>
        <translation>Firmware-Datei:</translation>
    </message>
    <message>
        <source>Choose a firmware file (*.bin)</source>
        <translation>Wählen Sie eine Firmware-Datei (*.bin)</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Choose FW</source>
        <translation>Firmware wählen</translation>
    </message>
    <message>
        <source>FW Files (*.bin *.BIN)</source>
        <translation>Firmware-Dateien (*.bin *.BIN)</translation>
    </message>
    <message>
        <source>No firmware file is selected.</source>
        <translation>Keine Firmware-Datei gewählt.</translation>
    </message>
</context>
<context>
    <name>FlashCommand</name>
    <message>
        <source>bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message>
        <source>Several ports are present (%1): name one with --port.</source>
        <translation>Mehrere Anschlüsse sind vorhanden (%1): wählen Sie einen mit --port.</translation>
    </message>
    <message>
        <source>The controller&apos;s settings were kept as backup %1 (kordoman --restore-backup %1 --port PORT writes them back).</source>
        <translation>Die Einstellungen des Reglers wurden als Sicherung %1 aufbewahrt (kordoman --restore-backup %1 --port PORT schreibt sie zurück).</translation>
    </message>
    <message>
        <source>Port opened; looking for the controller.</source>
        <translation>Anschluss geöffnet; der Regler wird gesucht.</translation>
    </message>
    <message>
        <source>A controller waits in its bootloader; its firmware is written.</source>
        <translation>Ein Regler wartet in seinem Bootloader; seine Firmware wird geschrieben.</translation>
    </message>
    <message>
        <source>No controller was found.</source>
        <translation>Es wurde kein Regler gefunden.</translation>
    </message>
    <message>
        <source>Written: %1%</source>
        <translation>Geschrieben: %1%</translation>
    </message>
    <message>
        <source>The port was lost during the update (Error 0x%1): plug the controller in again and re-run --flash on this port; it waits in its bootloader.</source>
        <translation>Der Anschluss ging während der Aktualisierung verloren (Fehler 0x%1): Schließen Sie den Regler wieder an und starten Sie --flash an diesem Anschluss erneut; er wartet in seinem Bootloader.</translation>
    </message>
    <message>
        <source>The port was lost (Error 0x%1): plug the controller in again and re-run --flash on this port.</source>
        <translation>Der Anschluss ging verloren (Fehler 0x%1): Schließen Sie den Regler wieder an und starten Sie --flash an diesem Anschluss erneut.</translation>
    </message>
    <message>
        <source>interrupted: re-run --flash on this port: the controller waits in its bootloader</source>
        <translation>abgebrochen: --flash an diesem Port erneut ausführen: der Regler wartet in seinem Bootloader</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>Firmware update successful</source>
        <translation>Firmware-Aktualisierung erfolgreich</translation>
    </message>
    <message>
        <source>%1 The firmware was not updated; nothing was sent to the controller. Make room for the backup, or give --without-backup to update without one.</source>
        <translation>%1 Die Firmware wurde nicht aktualisiert; nichts wurde an den Regler gesendet. Schaffen Sie Platz für die Sicherung, oder geben Sie --without-backup an, um ohne Sicherung zu aktualisieren.</translation>
    </message>
    <message>
        <source>Controller %1 runs firmware %2</source>
        <translation>Regler %1 läuft mit Firmware %2</translation>
    </message>
    <message>
        <source>The controller did not start after the update.</source>
        <translation>Der Regler ist nach dem Update nicht gestartet.</translation>
    </message>
    <message>
        <source>The port could not be opened: %1</source>
        <translation>Der Port konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The port was not found.</source>
        <translation>Der Port wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>No serial port was found.</source>
        <translation>Es wurde kein serieller Port gefunden.</translation>
    </message>
    <message>
        <source>Firmware written; waiting for the controller to start it</source>
        <translation>Firmware geschrieben; warte, bis der Regler sie startet</translation>
    </message>
    <message>
        <source>Looking for a controller on the serial ports (up to %1 s).</source>
        <translation>Suche einen Regler an den seriellen Ports (bis zu %1 s).</translation>
    </message>
    <message>
        <source>Looking for the controller on %1 (up to %2 s).</source>
        <translation>Suche den Regler an %1 (bis zu %2 s).</translation>
    </message>
</context>
<context>
    <name>IdHelper</name>
    <message>
        <source>No movement</source>
        <translation>Keine Bewegung</translation>
    </message>
    <message>
        <source>The motor is not spinning!</source>
        <translation>Der Motor dreht sich nicht!</translation>
    </message>
    <message>
        <source>The motor produces high-frequency noise</source>
        <translation>Der Motor erzeugt ein hochfrequentes Geräusch</translation>
    </message>
    <message>
        <source>The motor is spinning</source>
        <translation>Der Motor dreht sich</translation>
    </message>
    <message>
        <source>Help, motor spins</source>
        <translation>Hilfe, der Motor dreht sich</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <source>The motor is spinning!</source>
        <translation>Der Motor dreht sich!</translation>
    </message>
    <message>
        <source>The motor speed increases</source>
        <translation>Die Motordrehzahl steigt</translation>
    </message>
    <message>
        <source>The motor is not spinning</source>
        <translation>Der Motor dreht sich nicht</translation>
    </message>
    <message>
        <source>Variable speed</source>
        <translation>Veränderliche Drehzahl</translation>
    </message>
    <message>
        <source>The motor speed can oscillate, but the motor does not stop.</source>
        <translation>Die Motordrehzahl kann schwanken, aber der Motor bleibt nicht stehen.</translation>
    </message>
    <message>
        <source>The motor speed is decreasing to stop.</source>
        <translation>Die Motordrehzahl sinkt bis zum Stillstand.</translation>
    </message>
    <message>
        <source>At the start, the motor is not spinning</source>
        <translation>Zu Beginn dreht sich der Motor nicht</translation>
    </message>
    <message>
        <source>At the end, the motor is spinning</source>
        <translation>Am Ende dreht sich der Motor</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Abschluss</translation>
    </message>
    <message>
        <source>The identification is complete.</source>
        <translation>Die Identifikation ist abgeschlossen.</translation>
    </message>
    <message>
        <source>Help, motor does not spin</source>
        <translation>Hilfe, der Motor dreht sich nicht</translation>
    </message>
    <message>
        <source>Deceleration</source>
        <translation>Abbremsen</translation>
    </message>
</context>
<context>
    <name>IdentWizard</name>
    <message>
        <source>Warning - Attention</source>
        <translation>Warnung - Aufmerksamkeit</translation>
    </message>
    <message>
        <source>The identification process requires your &lt;b&gt;attention&lt;/b&gt; and active access to the application.</source>
        <translation>Die Identifikation erfordert Ihre &lt;b&gt;Aufmerksamkeit&lt;/b&gt; und Ihren aktiven Zugriff auf die Anwendung.</translation>
    </message>
    <message>
        <source>Warning - No load motor</source>
        <translation>Warnung - Motor ohne Last</translation>
    </message>
    <message>
        <source>The motor &lt;b&gt;must be unloaded&lt;/b&gt; during identification. So please remove any load. For example: propeller, shaft, ...</source>
        <translation>Der Motor &lt;b&gt;muss&lt;/b&gt; während der Identifikation &lt;b&gt;unbelastet sein&lt;/b&gt;. Entfernen Sie bitte jede Last, zum Beispiel Propeller, Welle, ...</translation>
    </message>
    <message>
        <source>Warning - Identification steps</source>
        <translation>Warnung - Schritte der Identifikation</translation>
    </message>
    <message>
        <source>&lt;b&gt;1. Step - no movement&lt;/b&gt;&lt;br&gt;- The motor is not spinning!&lt;br&gt;- The motor produces high-frequency noise&lt;br&gt;Error: The motor is spinning</source>
        <translation>&lt;b&gt;1. Schritt - keine Bewegung&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich nicht!&lt;br&gt;- Der Motor erzeugt ein hochfrequentes Geräusch&lt;br&gt;Fehler: Der Motor dreht sich</translation>
    </message>
    <message>
        <source>&lt;b&gt;3. Step - variable speed&lt;/b&gt;&lt;br&gt;- The motor is spinning!&lt;br&gt;- The motor speed can oscillate, but the motor does not stop.&lt;br&gt;Error: The motor is not spinning</source>
        <translation>&lt;b&gt;3. Schritt - variable Drehzahl&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich!&lt;br&gt;- Die Motordrehzahl kann schwanken, aber der Motor bleibt nicht stehen.&lt;br&gt;Fehler: Der Motor dreht sich nicht</translation>
    </message>
    <message>
        <source>&lt;b&gt;5. Step - finish&lt;/b&gt;&lt;br&gt;- The motor is not spinning!&lt;br&gt;- The identification is complete.&lt;br&gt;Error: The motor is spinning</source>
        <translation>&lt;b&gt;5. Schritt - Ende&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich nicht!&lt;br&gt;- Die Identifikation ist abgeschlossen.&lt;br&gt;Fehler: Der Motor dreht sich</translation>
    </message>
    <message>
        <source>Start identification</source>
        <translation>Identifikation starten</translation>
    </message>
    <message>
        <source>Yes, I am sure the motor is no load</source>
        <translation>Ja, ich bin sicher, dass der Motor unbelastet ist</translation>
    </message>
    <message>
        <source>Yes, I am totally concentrated</source>
        <translation>Ja, ich bin voll konzentriert</translation>
    </message>
    <message>
        <source>Yes, I know all the steps of identification</source>
        <translation>Ja, ich kenne alle Schritte der Identifikation</translation>
    </message>
    <message>
        <source>Actual step:</source>
        <translation>Aktueller Schritt:</translation>
    </message>
    <message>
        <source>Next step:</source>
        <translation>Nächster Schritt:</translation>
    </message>
    <message>
        <source>Motor identification is completed successfully</source>
        <translation>Die Motoridentifikation wurde erfolgreich abgeschlossen</translation>
    </message>
    <message>
        <source>Fill in the motor name and save it to the list</source>
        <translation>Geben Sie den Motornamen ein und speichern Sie den Motor in der Liste</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Device is disconnected</source>
        <translation>Gerät ist getrennt</translation>
    </message>
    <message>
        <source>Device is running</source>
        <translation>Gerät läuft</translation>
    </message>
    <message>
        <source>Device is in bootloader mode</source>
        <translation>Gerät ist im Bootloader-Modus</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <source>Max current</source>
        <translation>Max. Strom</translation>
    </message>
    <message>
        <source>Kv</source>
        <translation>Kv</translation>
    </message>
    <message>
        <source>LiPo cells</source>
        <translation>LiPo-Zellen</translation>
    </message>
    <message>
        <source>Pole pairs</source>
        <translation>Polpaare</translation>
    </message>
    <message>
        <source>NoLoadCurrent</source>
        <translation>Leerlaufstrom</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Save motor</source>
        <translation>Motor speichern</translation>
    </message>
    <message>
        <source>Correction</source>
        <translation>Korrektur</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Unexpected error occurs</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>Discard the identified motor?</source>
        <translation>Den identifizierten Motor verwerfen?</translation>
    </message>
    <message>
        <source>The identified motor is not saved yet. Discard it?</source>
        <translation>Der identifizierte Motor ist noch nicht gespeichert. Verwerfen?</translation>
    </message>
    <message>
        <source>&lt;b&gt;Right behaviour:&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Richtiges Verhalten:&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Errors:&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Fehler:&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>- Step Acceleration - without increasing speed</source>
        <translation>- Schritt Beschleunigung - ohne steigende Drehzahl</translation>
    </message>
    <message>
        <source>- Probably bad params: pole pairs or kv</source>
        <translation>- Wahrscheinlich falsche Parameter: Polpaare oder Kv</translation>
    </message>
    <message>
        <source>- Step Variable speed - motor stops spinning</source>
        <translation>- Schritt Variable Drehzahl - der Motor bleibt stehen</translation>
    </message>
    <message>
        <source>- Probably bad (low) params: Max current</source>
        <translation>- Wahrscheinlich falsche (zu niedrige) Parameter: Maximalstrom</translation>
    </message>
    <message>
        <source>Break identification by user</source>
        <translation>Identifikation vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>Self-diagnosis &lt;u&gt;find&lt;/u&gt; an error</source>
        <translation>Die Selbstdiagnose hat &lt;u&gt;einen Fehler gefunden&lt;/u&gt;</translation>
    </message>
    <message>
        <source>- Use `Correction` of identification &lt;i&gt;(no changes actual motor params)&lt;/i&gt;</source>
        <translation>- `Korrektur` der Identifikation verwenden &lt;i&gt;(ändert die aktuellen Motorparameter nicht)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>- Use `Cancel`, check and adjust motor params &lt;i&gt;(update motor params affects internal params)&lt;/i&gt;</source>
        <translation>- `Abbrechen`, Motorparameter prüfen und anpassen &lt;i&gt;(geänderte Motorparameter wirken auf die internen Parameter)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>- No problems</source>
        <translation>- Keine Probleme</translation>
    </message>
    <message>
        <source>Parameters must be non-zero value: %1</source>
        <translation>Diese Parameter dürfen nicht null sein: %1</translation>
    </message>
    <message>
        <source>Self-diagnosis &lt;u&gt;did not find&lt;/u&gt; an error</source>
        <translation>Die Selbstdiagnose hat &lt;u&gt;keinen Fehler gefunden&lt;/u&gt;</translation>
    </message>
    <message>
        <source>- Use `Repeat` identification with actual motor params</source>
        <translation>- Identifikation mit den aktuellen Motorparametern `Wiederholen`</translation>
    </message>
    <message>
        <source>- The motor did not have the desired behavior</source>
        <translation>- Der Motor hat sich nicht wie erwartet verhalten</translation>
    </message>
    <message>
        <source>Break identification by warning</source>
        <translation>Identifikation durch Warnung abgebrochen</translation>
    </message>
    <message>
        <source>Beware, you may need to break the identification!</source>
        <translation>Achtung, Sie müssen die Identifikation eventuell abbrechen!</translation>
    </message>
    <message>
        <source>&lt;b&gt;2. Step - acceleration&lt;/b&gt;&lt;br&gt;- The motor is spinning!&lt;br&gt;- The motor speed increases&lt;br&gt;Error: The motor is not spinning</source>
        <translation>&lt;b&gt;2. Schritt - Beschleunigung&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich!&lt;br&gt;- Die Motordrehzahl steigt&lt;br&gt;Fehler: Der Motor dreht sich nicht</translation>
    </message>
    <message>
        <source>&lt;b&gt;4. Step - deceleration&lt;/b&gt;&lt;br&gt;- The motor is spinning!&lt;br&gt;- The motor speed is decreasing to stop.&lt;br&gt;Error: At the start, the motor is not spinning&lt;br&gt;At the end, the motor is spinning</source>
        <translation>&lt;b&gt;4. Schritt - Abbremsen&lt;/b&gt;&lt;br&gt;- Der Motor dreht sich!&lt;br&gt;- Die Motordrehzahl sinkt bis zum Stillstand.&lt;br&gt;Fehler: Zu Beginn dreht sich der Motor nicht&lt;br&gt;Am Ende dreht sich der Motor</translation>
    </message>
    <message>
        <source>Identification stopped</source>
        <translation>Identifikation angehalten</translation>
    </message>
    <message>
        <source>- Use `Cancel`, check and adjust motor params</source>
        <translation>- `Abbrechen`, Motorparameter prüfen und anpassen</translation>
    </message>
</context>
<context>
    <name>LineCaptureSetup</name>
    <message>
        <source>The capture file %1 cannot be written: %2</source>
        <translation>Die Aufzeichnungsdatei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The capture file %1 does not exist.</source>
        <translation>Die Aufzeichnungsdatei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 is not a line capture: %2</source>
        <translation>%1 ist keine Leitungsaufzeichnung: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of an unknown form (version, direction, kind or time) skipped.</source>
        <translation>
            <numerusform>%n Datensatz unbekannter Form (Version, Richtung, Art oder Zeit) übersprungen.</numerusform>
            <numerusform>%n Datensätze unbekannter Form (Version, Richtung, Art oder Zeit) übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The capture %1 is damaged: decoding stopped at byte %2 of %3, after %4 record(s): %5.</source>
        <translation>Die Leitungsaufzeichnung %1 ist beschädigt: Die Dekodierung endete bei Byte %2 von %3, nach %4 Datensatz/Datensätzen: %5.</translation>
    </message>
    <message>
        <source>The capture %1 holds no records.</source>
        <translation>Die Leitungsaufzeichnung %1 enthält keine Datensätze.</translation>
    </message>
</context>
<context>
    <name>LogBackWorker</name>
    <message>
        <source>The device log %1 cannot be written: %2.</source>
        <translation>Das Geräteprotokoll %1 kann nicht geschrieben werden: %2.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Select Port ...</source>
        <translation>Schnittstelle wählen ...</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Kein Gerät</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Kordo manager&lt;/h2&gt;</source>
        <translation>&lt;h2&gt;Kordo manager&lt;/h2&gt;</translation>
    </message>
    <message>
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
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Kordo manager</source>
        <translation>Ü&amp;ber Kordo manager</translation>
    </message>
    <message>
        <source>Settings page</source>
        <translation>Seite Einstellungen</translation>
    </message>
    <message>
        <source>Motor page</source>
        <translation>Seite Motor</translation>
    </message>
    <message>
        <source>Control page</source>
        <translation>Seite Steuerung</translation>
    </message>
    <message>
        <source>Firmware page</source>
        <translation>Seite Firmware</translation>
    </message>
    <message>
        <source>The controller&apos;s settings</source>
        <translation>Die Einstellungen des Reglers</translation>
    </message>
    <message>
        <source>Choose the port</source>
        <translation>Den Port wählen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&lt;b&gt;Keys&lt;/b&gt;&lt;br&gt;Escape: stops the motor on the control page; cancels a running identification.&lt;br&gt;Ctrl+1 to Ctrl+4: the settings, motor, control and firmware pages.&lt;br&gt;F1: this help. Ctrl+Q: quit (the motor stops first).&lt;br&gt;&lt;br&gt;The user guide is the README file that comes with the program.</source>
        <translation>&lt;b&gt;Tasten&lt;/b&gt;&lt;br&gt;Escape: hält den Motor auf der Seite Steuerung an; bricht eine laufende Identifikation ab.&lt;br&gt;Strg+1 bis Strg+4: die Seiten Einstellungen, Motor, Steuerung und Firmware.&lt;br&gt;F1: diese Hilfe. Strg+Q: beenden (der Motor hält vorher an).&lt;br&gt;&lt;br&gt;Die Anleitung ist die README-Datei, die dem Programm beiliegt.</translation>
    </message>
    <message>
        <source>no controller connected</source>
        <translation>kein Regler angeschlossen</translation>
    </message>
    <message>
        <source>About Kordo manager</source>
        <translation>Über Kordo manager</translation>
    </message>
    <message>
        <source>&lt;b&gt;Kordo manager %1&lt;/b&gt;&lt;br&gt;Qt %2&lt;br&gt;Controller firmware: %3&lt;br&gt;&lt;br&gt;Licence: proprietary, for the maker&apos;s controllers.</source>
        <translation>&lt;b&gt;Kordo manager %1&lt;/b&gt;&lt;br&gt;Qt %2&lt;br&gt;Firmware des Reglers: %3&lt;br&gt;&lt;br&gt;Lizenz: proprietär, für die Regler des Herstellers.</translation>
    </message>
    <message>
        <source>No port is available</source>
        <translation>Keine Schnittstelle verfügbar</translation>
    </message>
    <message>
        <source>Select Zorbel Port</source>
        <translation>Zorbel-Schnittstelle wählen</translation>
    </message>
    <message>
        <source>Select Port</source>
        <translation>Schnittstelle wählen</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Schnittstelle:</translation>
    </message>
    <message>
        <source>Connection change</source>
        <translation>Verbindungswechsel</translation>
    </message>
    <message>
        <source>Connecting ...</source>
        <translation>Verbinde ...</translation>
    </message>
    <message>
        <source>Actually device is in communication mode. Do you run device?</source>
        <translation>Das Gerät ist im Kommunikationsmodus. Soll das Gerät gestartet werden?</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>Firmware-Aktualisierung</translation>
    </message>
    <message>
        <source>%1
Nothing was sent to the controller. Update its firmware without a backup of its settings?</source>
        <translation>%1
Nichts wurde an den Regler gesendet. Seine Firmware ohne Sicherung seiner Einstellungen aktualisieren?</translation>
    </message>
    <message>
        <source>The line capture cannot be written on: %1. The program goes on without it; the file holds the line up to that moment.</source>
        <translation>Die Leitungsaufzeichnung kann nicht weiter geschrieben werden: %1. Das Programm läuft ohne sie weiter; die Datei enthält die Leitung bis zu diesem Zeitpunkt.</translation>
    </message>
    <message>
        <source>Do you want to change the current connection?</source>
        <translation>Möchten Sie die aktuelle Verbindung wechseln?</translation>
    </message>
</context>
<context>
    <name>MotorBackupCommand</name>
    <message>
        <source>Export failed!</source>
        <translation>Export fehlgeschlagen!</translation>
    </message>
    <message>
        <source>The database directory cannot be used.</source>
        <translation>Das Datenbankverzeichnis ist nicht nutzbar.</translation>
    </message>
    <message>
        <source>The motor list cannot be read.</source>
        <translation>Die Motorliste kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>There is no motor named &quot;%1&quot;.</source>
        <translation>Es gibt keinen Motor namens „%1“.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>A motor cannot be read or written to the file.</source>
        <translation>Ein Motor kann nicht gelesen oder in die Datei geschrieben werden.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n motor(s) to %1.</source>
        <translation>
            <numerusform>%n Motor nach %1 exportiert.</numerusform>
            <numerusform>%n Motoren nach %1 exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import failed!</source>
        <translation>Import fehlgeschlagen!</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n motor(s) from %1, replacing the motor list.</source>
        <translation>
            <numerusform>%n Motor aus %1 importiert; er ersetzt die Motorliste.</numerusform>
            <numerusform>%n Motoren aus %1 importiert; sie ersetzen die Motorliste.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n motor(s) from %1, added to the motor list.</source>
        <translation>
            <numerusform>%n Motor aus %1 importiert und zur Motorliste hinzugefügt.</numerusform>
            <numerusform>%n Motoren aus %1 importiert und zur Motorliste hinzugefügt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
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
        <source>The file %1 cannot be opened: %2</source>
        <translation>Die Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The file is too large to be a motor file.</source>
        <translation>Die Datei ist zu groß für eine Motordatei.</translation>
    </message>
    <message>
        <source>The file is damaged: %1</source>
        <translation>Die Datei ist beschädigt: %1</translation>
    </message>
    <message>
        <source>The file holds no motors: nothing to import.</source>
        <translation>Die Datei enthält keine Motoren: Es gibt nichts zu importieren.</translation>
    </message>
    <message>
        <source>The database refused the motors.</source>
        <translation>Die Datenbank hat die Motoren abgelehnt.</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>Export fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Import failed!</source>
        <translation>Import fehlgeschlagen!</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2.</translation>
    </message>
</context>
<context>
    <name>MotorInfoText</name>
    <message>
        <source>Pole pairs: %1</source>
        <translation>Polpaare: %1</translation>
    </message>
    <message>
        <source>Rs: %1</source>
        <translation>Rs: %1</translation>
    </message>
    <message>
        <source>Ls d: %1</source>
        <translation>Ls d: %1</translation>
    </message>
    <message>
        <source>Ls q: %1</source>
        <translation>Ls q: %1</translation>
    </message>
    <message>
        <source>Flux: %1</source>
        <translation>Fluss: %1</translation>
    </message>
    <message>
        <source>Max voltage: %1</source>
        <translation>Maximalspannung: %1</translation>
    </message>
    <message>
        <source>Max frequency: %1</source>
        <translation>Maximalfrequenz: %1</translation>
    </message>
    <message>
        <source>Max current: %1</source>
        <translation>Maximalstrom: %1</translation>
    </message>
    <message>
        <source>Flux frequency: %1</source>
        <translation>Flussfrequenz: %1</translation>
    </message>
    <message>
        <source>Resistance current: %1</source>
        <translation>Widerstandsstrom: %1</translation>
    </message>
    <message>
        <source>Inductance current: %1</source>
        <translation>Induktivitätsstrom: %1</translation>
    </message>
    <message>
        <source>Ident</source>
        <translation>Ident</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
</context>
<context>
    <name>MotorLibrary</name>
    <message>
        <source>Motor was saved to database!</source>
        <translation>Der Motor wurde in der Datenbank gespeichert!</translation>
    </message>
    <message>
        <source>Problem with database!</source>
        <translation>Problem mit der Datenbank!</translation>
    </message>
    <message>
        <source>This name exists or is not valid</source>
        <translation>Dieser Name existiert bereits oder ist ungültig</translation>
    </message>
</context>
<context>
    <name>MotorPage</name>
    <message>
        <source>Motor list</source>
        <translation>Motorliste</translation>
    </message>
    <message>
        <source>Actual motor</source>
        <translation>Aktueller Motor</translation>
    </message>
    <message>
        <source>Motor hours</source>
        <translation>Motorstunden</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Stored</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Write the selected motor into the controller</source>
        <translation>Den ausgewählten Motor in den Regler schreiben</translation>
    </message>
    <message>
        <source>Set motor</source>
        <translation>Motor setzen</translation>
    </message>
    <message>
        <source>Rename the selected motor</source>
        <translation>Den ausgewählten Motor umbenennen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Remove the selected motor from the list</source>
        <translation>Den ausgewählten Motor aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Show the parameters of the selected motor</source>
        <translation>Die Parameter des gewählten Motors zeigen</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Save motors to a motor file</source>
        <translation>Motoren in einer Motordatei speichern</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Load motors from a motor file</source>
        <translation>Motoren aus einer Motordatei laden</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Motor data</source>
        <translation>Motordaten</translation>
    </message>
    <message>
        <source>Max current [A]</source>
        <translation>Max. Strom [A]</translation>
    </message>
    <message>
        <source>Kv  [rpm/V]</source>
        <translation>Kv  [U/min/V]</translation>
    </message>
    <message>
        <source>LiPo cells</source>
        <translation>LiPo-Zellen</translation>
    </message>
    <message>
        <source>Pole pairs</source>
        <translation>Polpaare</translation>
    </message>
    <message>
        <source>NoLoadCurrent</source>
        <translation>Leerlaufstrom</translation>
    </message>
    <message>
        <source>Identify motor</source>
        <translation>Motor identifizieren</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Device is running</source>
        <translation>Gerät läuft</translation>
    </message>
    <message>
        <source>Bootloader mode</source>
        <translation>Bootloader-Modus</translation>
    </message>
    <message>
        <source>Device is disconnected</source>
        <translation>Gerät ist getrennt</translation>
    </message>
    <message>
        <source>No motor is selected!</source>
        <translation>Kein Motor ausgewählt!</translation>
    </message>
    <message>
        <source>The motor &quot;%1&quot; has no usable values. Motor is not set!</source>
        <translation>Der Motor „%1“ hat keine brauchbaren Werte. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <source>Problem. Motor is not set!</source>
        <translation>Problem. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <source>Motor is set</source>
        <translation>Der Motor ist gesetzt</translation>
    </message>
    <message>
        <source>The controller refused the motor &quot;%1&quot;. Motor is not set!</source>
        <translation>Der Regler hat den Motor „%1“ abgelehnt. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <source>The controller did not answer. Motor is not set!</source>
        <translation>Der Regler hat nicht geantwortet. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <source>Rename motor</source>
        <translation>Motor umbenennen</translation>
    </message>
    <message>
        <source>New motor name:</source>
        <translation>Neuer Motorname:</translation>
    </message>
    <message>
        <source>Remove motor</source>
        <translation>Motor entfernen</translation>
    </message>
    <message>
        <source>Remove the motor &quot;%1&quot; from the list?</source>
        <translation>Den Motor „%1“ aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Which motor to save to the file?</source>
        <translation>Welche Motoren sollen in die Datei gespeichert werden?</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>Export fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Save motors</source>
        <translation>Motoren speichern</translation>
    </message>
    <message>
        <source>MS Files (*.ms)</source>
        <translation>MS-Dateien (*.ms)</translation>
    </message>
    <message>
        <source>Load motors</source>
        <translation>Motoren laden</translation>
    </message>
    <message>
        <source>What operation to perform on the original motor list?</source>
        <translation>Was soll mit der bisherigen Motorliste geschehen?</translation>
    </message>
    <message>
        <source>The motor &quot;%1&quot; of the settings file has no usable values (resistance, inductances, flux and pole pairs must be set). It is not stored and not set.</source>
        <translation>Der Motor „%1“ der Einstellungsdatei hat keine brauchbaren Werte (Widerstand, Induktivitäten, Fluss und Polpaare müssen gesetzt sein). Er wird weder gespeichert noch gesetzt.</translation>
    </message>
    <message>
        <source>Replace motor</source>
        <translation>Motor ersetzen</translation>
    </message>
    <message>
        <source>A motor named &quot;%1&quot; is stored with other values. Replace it with the motor of the settings file?</source>
        <translation>Ein Motor namens „%1“ ist mit anderen Werten gespeichert. Durch den Motor der Einstellungsdatei ersetzen?</translation>
    </message>
    <message>
        <source>&lt;b&gt;Max current &lt;/b&gt;&lt;i&gt;(from motor specification)&lt;/i&gt;&lt;br&gt;- Continuous max current in A&lt;br&gt;&lt;br&gt;&lt;b&gt;Kv &lt;/b&gt;&lt;i&gt;(from motor specification)&lt;/i&gt;&lt;br&gt;- Motor velocity constant in rpm/V&lt;br&gt;&lt;br&gt;&lt;b&gt;LiPo cells &lt;/b&gt;&lt;i&gt;(user choice)&lt;/i&gt;&lt;br&gt;- Operating voltage given by Lipo cell (4.2V)&lt;br&gt;- Example: 6 =&amp;gt; 6S LiPo = 4.2*6 = 25.2 V&lt;br&gt;&lt;br&gt;&lt;b&gt;Pole pairs &lt;/b&gt;&lt;i&gt;(from motor specification)&lt;/i&gt;&lt;br&gt;- Pole number of permanent magnet in motor&lt;br&gt;- Example: 7 =&amp;gt; 12N14P, 14 poles, 7 pole pairs</source>
        <translation>&lt;b&gt;Max. Strom &lt;/b&gt;&lt;i&gt;(aus dem Motordatenblatt)&lt;/i&gt;&lt;br&gt;- Maximaler Dauerstrom in A&lt;br&gt;&lt;br&gt;&lt;b&gt;Kv &lt;/b&gt;&lt;i&gt;(aus dem Motordatenblatt)&lt;/i&gt;&lt;br&gt;- Drehzahlkonstante des Motors in U/min/V&lt;br&gt;&lt;br&gt;&lt;b&gt;LiPo-Zellen &lt;/b&gt;&lt;i&gt;(Wahl des Benutzers)&lt;/i&gt;&lt;br&gt;- Betriebsspannung aus der Zahl der LiPo-Zellen (4,2 V)&lt;br&gt;- Beispiel: 6 =&amp;gt; 6S LiPo = 4,2*6 = 25,2 V&lt;br&gt;&lt;br&gt;&lt;b&gt;Polpaare &lt;/b&gt;&lt;i&gt;(aus dem Motordatenblatt)&lt;/i&gt;&lt;br&gt;- Polzahl der Permanentmagnete im Motor&lt;br&gt;- Beispiel: 7 =&amp;gt; 12N14P, 14 Pole, 7 Polpaare</translation>
    </message>
</context>
<context>
    <name>ParamsHelper</name>
    <message>
        <source>Device did not confirm the settings</source>
        <translation>Das Gerät hat die Einstellungen nicht bestätigt</translation>
    </message>
    <message>
        <source>Error log was cleared</source>
        <translation>Das Fehlerprotokoll wurde gelöscht</translation>
    </message>
    <message>
        <source>Problem with clearing of error log</source>
        <translation>Problem beim Löschen des Fehlerprotokolls</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Das Gerät ist nicht verbunden</translation>
    </message>
</context>
<context>
    <name>PcapReader</name>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>too short for a pcap file header</source>
        <translation>zu kurz für einen pcap-Dateikopf</translation>
    </message>
    <message>
        <source>not a pcap file (pcapng files are saved as pcap with Wireshark first)</source>
        <translation>keine pcap-Datei (pcapng-Dateien zuerst mit Wireshark als pcap speichern)</translation>
    </message>
    <message>
        <source>link type %1, not a line capture (%2)</source>
        <translation>Link-Typ %1, kein Leitungsmitschnitt (%2)</translation>
    </message>
    <message>
        <source>the file ends inside the header of record %1</source>
        <translation>die Datei endet im Kopf von Datensatz %1</translation>
    </message>
    <message>
        <source>record %1 says it holds %2 bytes, more than a record can (%3)</source>
        <translation>Datensatz %1 gibt %2 Bytes an, mehr als ein Datensatz fassen kann (%3)</translation>
    </message>
    <message>
        <source>the file ends inside record %1 (%2 of its %3 bytes are there)</source>
        <translation>die Datei endet in Datensatz %1 (%2 seiner %3 Bytes sind vorhanden)</translation>
    </message>
</context>
<context>
    <name>PingHelper</name>
    <message>
        <source>Stalled motor</source>
        <translation>Motor blockiert</translation>
    </message>
    <message>
        <source>Error occured</source>
        <translation>Ein Fehler ist aufgetreten</translation>
    </message>
</context>
<context>
    <name>PortDoctor</name>
    <message>
        <source>the device was not found</source>
        <translation>das Gerät wurde nicht gefunden</translation>
    </message>
    <message>
        <source>access was refused</source>
        <translation>der Zugriff wurde verweigert</translation>
    </message>
    <message>
        <source>it is already open</source>
        <translation>der Anschluss ist bereits geöffnet</translation>
    </message>
    <message>
        <source>it does not take the line settings (250000 baud, 8N1)</source>
        <translation>der Anschluss nimmt die Leitungseinstellungen (250000 Baud, 8N1) nicht an</translation>
    </message>
    <message>
        <source>the device stopped answering</source>
        <translation>das Gerät antwortet nicht mehr</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>Fehler %1</translation>
    </message>
    <message>
        <source>%1 is gone: the adapter was unplugged or lost its power. Plug it in again; the program finds it by itself.</source>
        <translation>%1 ist verschwunden: Der Adapter wurde abgezogen oder hat keinen Strom mehr. Stecken Sie ihn wieder ein; das Programm findet ihn von selbst.</translation>
    </message>
    <message>
        <source>You may not open %1: it belongs to the group &quot;%2&quot;, and you are not a member. Join the group with the command
    %3
then log out and log in again.</source>
        <translation>Sie dürfen %1 nicht öffnen: Der Anschluss gehört der Gruppe „%2“, und Sie sind nicht Mitglied. Treten Sie der Gruppe mit dem Befehl
    %3
bei, melden Sie sich dann ab und wieder an.</translation>
    </message>
    <message>
        <source>You may not open %1 yet: you were added to the group &quot;%2&quot; after this login session began. Log out and log in again (or restart the computer).</source>
        <translation>Sie dürfen %1 noch nicht öffnen: Sie wurden der Gruppe „%2“ erst nach Beginn dieser Anmeldung hinzugefügt. Melden Sie sich ab und wieder an (oder starten Sie den Rechner neu).</translation>
    </message>
    <message>
        <source>You may not open %1: it belongs to the group &quot;%2&quot;, which is not meant for users. Install the program&apos;s udev rule for the Zorbel adapter and plug the adapter in again, or ask your administrator.</source>
        <translation>Sie dürfen %1 nicht öffnen: Der Anschluss gehört der Gruppe „%2“, die nicht für Benutzer gedacht ist. Installieren Sie die udev-Regel des Programms für den Zorbel-Adapter und stecken Sie den Adapter neu ein, oder fragen Sie Ihren Administrator.</translation>
    </message>
    <message>
        <source>%1 is in use by another program. Close the program that uses it (a terminal program, another Kordo manager, a modem manager) and try again.</source>
        <translation>%1 wird von einem anderen Programm benutzt. Schließen Sie das Programm, das den Anschluss benutzt (ein Terminalprogramm, einen weiteren Kordo manager, einen Modem-Manager), und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 is in use by another program: %2. Close it and try again.</source>
        <translation>%1 wird von einem anderen Programm benutzt: %2. Schließen Sie es und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>%1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>Port %1 cannot be opened</source>
        <translation>Port %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Port %1 cannot be opened: %2</source>
        <translation>Port %1 kann nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>PortReport</name>
    <message>
        <source>No serial port found.</source>
        <translation>Kein serieller Anschluss gefunden.</translation>
    </message>
    <message>
        <source>Zorbel adapter, serial number %1</source>
        <translation>Zorbel-Adapter, Seriennummer %1</translation>
    </message>
    <message>
        <source>other port</source>
        <translation>anderer Anschluss</translation>
    </message>
    <message>
        <source>can be opened</source>
        <translation>lässt sich öffnen</translation>
    </message>
</context>
<context>
    <name>ProductionJob</name>
    <message>
        <source>The port was lost.</source>
        <translation>Der Port ging verloren.</translation>
    </message>
    <message>
        <source>plug the controller in again and re-run on this port</source>
        <translation>Regler wieder anschließen und an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message>
        <source>The controller waits in its bootloader.</source>
        <translation>Der Regler wartet in seinem Bootloader.</translation>
    </message>
    <message>
        <source>write its firmware with --flash</source>
        <translation>seine Firmware mit --flash schreiben</translation>
    </message>
    <message>
        <source>The controller refused the %1 settings.</source>
        <translation>Der Regler hat die Einstellungen (%1) abgelehnt.</translation>
    </message>
    <message>
        <source>check that the settings file suits this controller and its firmware; a re-run is refused again</source>
        <translation>prüfen, ob die Einstellungsdatei zu diesem Regler und seiner Firmware passt; eine Wiederholung wird erneut abgelehnt</translation>
    </message>
    <message>
        <source>The controller refused the motor %1.</source>
        <translation>Der Regler hat den Motor %1 abgelehnt.</translation>
    </message>
    <message>
        <source>check that the motor suits this controller</source>
        <translation>prüfen, ob der Motor zu diesem Regler passt</translation>
    </message>
    <message>
        <source>The controller did not confirm the motor %1.</source>
        <translation>Der Regler hat den Motor %1 nicht bestätigt.</translation>
    </message>
    <message>
        <source>re-run with --motor on this port</source>
        <translation>mit --motor an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>Settings kept as backup %1</source>
        <translation>Einstellungen als Sicherung %1 aufbewahrt</translation>
    </message>
    <message>
        <source>The controller&apos;s motor is running; nothing was written.</source>
        <translation>Der Motor des Reglers läuft; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>stop the motor, then re-run on this port</source>
        <translation>den Motor anhalten, dann an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>Controller %1, firmware %2</source>
        <translation>Regler %1, Firmware %2</translation>
    </message>
    <message>
        <source>No controller was found.</source>
        <translation>Es wurde kein Regler gefunden.</translation>
    </message>
    <message>
        <source>check the cable and the power of the controller, then re-run</source>
        <translation>Kabel und Stromversorgung des Reglers prüfen, dann erneut ausführen</translation>
    </message>
    <message>
        <source>The port could not be opened: %1</source>
        <translation>Der Port konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>check that this is the controller&apos;s adapter and that no other program uses it, then re-run</source>
        <translation>prüfen, ob dies der Adapter des Reglers ist und kein anderes Programm ihn benutzt, dann erneut ausführen</translation>
    </message>
    <message>
        <source>The port was not found.</source>
        <translation>Der Port wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>check the port name and that the adapter is plugged in, then re-run</source>
        <translation>Portnamen prüfen und ob der Adapter eingesteckt ist, dann erneut ausführen</translation>
    </message>
    <message>
        <source>The update did not start.</source>
        <translation>Das Update hat nicht begonnen.</translation>
    </message>
    <message>
        <source>stop the motor, then re-run --flash on this port</source>
        <translation>Motor anhalten, dann --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>Firmware written; waiting for the controller to start it</source>
        <translation>Firmware geschrieben; warte, bis der Regler sie startet</translation>
    </message>
    <message>
        <source>No answer from the controller; looking for it once more</source>
        <translation>Keine Antwort vom Regler; suche ihn noch einmal</translation>
    </message>
    <message>
        <source>re-run --flash on this port: the controller waits in its bootloader</source>
        <translation>--flash an diesem Port erneut ausführen: der Regler wartet in seinem Bootloader</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>re-run on this port</source>
        <translation>an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>The port was lost during the update.</source>
        <translation>Der Port ging während des Updates verloren.</translation>
    </message>
    <message>
        <source>plug the controller in again and re-run --flash on this port: it waits in its bootloader</source>
        <translation>Regler wieder anschließen und --flash an diesem Port erneut ausführen: er wartet in seinem Bootloader</translation>
    </message>
    <message>
        <source>its old firmware still runs: power it off and on, then re-run --flash on this port</source>
        <translation>seine alte Firmware läuft noch: aus- und wieder einschalten, dann --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>check the cable and the power of the controller, then re-run --flash on this port</source>
        <translation>Kabel und Stromversorgung des Reglers prüfen, dann --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>use a firmware file made for this controller and %1</source>
        <translation>eine Firmware-Datei für diesen Regler verwenden und %1</translation>
    </message>
    <message>
        <source>Controller %1 runs firmware %2</source>
        <translation>Regler %1 läuft mit Firmware %2</translation>
    </message>
    <message>
        <source>The controller did not start after the update.</source>
        <translation>Der Regler ist nach dem Update nicht gestartet.</translation>
    </message>
    <message>
        <source>power the controller off and on; if it stays in its bootloader, re-run --flash on this port</source>
        <translation>Regler aus- und wieder einschalten; bleibt er in seinem Bootloader, --flash an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>choose a backup of this controller (kordoman --backups %1)</source>
        <translation>eine Sicherung dieses Reglers wählen (kordoman --backups %1)</translation>
    </message>
    <message>
        <source>The controller&apos;s settings could not be read; nothing was written.</source>
        <translation>Die Einstellungen des Reglers konnten nicht gelesen werden; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>The controller already holds these settings; no field changes.</source>
        <translation>Der Regler hat diese Einstellungen bereits; kein Feld ändert sich.</translation>
    </message>
    <message>
        <source>Settings fields that change: %1</source>
        <translation>Einstellungen, die sich ändern: %1</translation>
    </message>
    <message>
        <source>check the cable, then re-run --restore-backup on this port</source>
        <translation>Kabel prüfen, dann --restore-backup an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>re-run with --settings on this port</source>
        <translation>mit --settings an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>Values out of range were limited: %1</source>
        <translation>Werte außerhalb des Bereichs wurden begrenzt: %1</translation>
    </message>
    <message>
        <source>Writing the settings</source>
        <translation>Schreibe die Einstellungen</translation>
    </message>
    <message>
        <source>Settings stored; reading them back</source>
        <translation>Einstellungen gespeichert; lese sie zurück</translation>
    </message>
    <message>
        <source>PWM input</source>
        <translation>PWM-Eingang</translation>
    </message>
    <message>
        <source>motion</source>
        <translation>Bewegung</translation>
    </message>
    <message>
        <source>The controller did not confirm the settings (%1).</source>
        <translation>Der Regler hat die Einstellungen nicht bestätigt (%1).</translation>
    </message>
    <message>
        <source>The settings read back differ from those written (%1).</source>
        <translation>Die zurückgelesenen Einstellungen weichen von den geschriebenen ab (%1).</translation>
    </message>
    <message>
        <source>Settings confirmed</source>
        <translation>Einstellungen bestätigt</translation>
    </message>
    <message>
        <source>The controller did not answer after the settings were written.</source>
        <translation>Der Regler hat nach dem Schreiben der Einstellungen nicht geantwortet.</translation>
    </message>
    <message>
        <source>check the cable, then re-run with --settings on this port</source>
        <translation>Kabel prüfen, dann mit --settings an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>Writing the motor %1</source>
        <translation>Schreibe den Motor %1</translation>
    </message>
    <message>
        <source>re-run --restore-backup on this port</source>
        <translation>--restore-backup an diesem Port erneut ausführen</translation>
    </message>
    <message>
        <source>Not written as in the settings file: %1</source>
        <translation>Nicht wie in der Einstellungsdatei geschrieben: %1</translation>
    </message>
    <message>
        <source>correct the settings file or the controller&apos;s address setting and re-run with --settings</source>
        <translation>die Einstellungsdatei oder die Adresseinstellung des Reglers berichtigen und mit --settings erneut ausführen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1 The firmware was not updated; nothing was sent to the controller.</source>
        <translation>%1 Die Firmware wurde nicht aktualisiert; nichts wurde an den Regler gesendet.</translation>
    </message>
    <message>
        <source>make room for the backup, or re-run with --without-backup</source>
        <translation>schaffen Sie Platz für die Sicherung, oder starten Sie erneut mit --without-backup</translation>
    </message>
    <message>
        <source>Restoring: %1</source>
        <translation>Wiederherstellung: %1</translation>
    </message>
    <message>
        <source>OK, already held, nothing written: %1</source>
        <translation>OK, bereits vorhanden, nichts geschrieben: %1</translation>
    </message>
    <message>
        <source>OK, restored: %1</source>
        <translation>OK, wiederhergestellt: %1</translation>
    </message>
    <message>
        <source>OK, restored: %1; already held: %2</source>
        <translation>OK, wiederhergestellt: %1; bereits vorhanden: %2</translation>
    </message>
</context>
<context>
    <name>ProductionLine</name>
    <message>
        <source>No port to work on: name them with --port, or use --all-adapters with the maker&apos;s adapters plugged in.</source>
        <translation>Kein Port zum Bearbeiten: nennen Sie die Ports mit --port oder verwenden Sie --all-adapters mit angeschlossenen Herstelleradaptern.</translation>
    </message>
    <message>
        <source>The firmware file %1 cannot be opened.</source>
        <translation>Die Firmware-Datei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be opened.</source>
        <translation>Die Einstellungsdatei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The file %1 holds no ESC settings.</source>
        <translation>Die Datei %1 enthält keine ESC-Einstellungen.</translation>
    </message>
    <message>
        <source>The motor %1 is not in the motor database.</source>
        <translation>Der Motor %1 ist nicht in der Motordatenbank.</translation>
    </message>
    <message>
        <source>done</source>
        <translation>fertig</translation>
    </message>
    <message>
        <source>%1 of %2 ports succeeded.</source>
        <translation>%1 von %2 Ports erfolgreich.</translation>
    </message>
    <message>
        <source>The report %1 cannot be written: %2</source>
        <translation>Der Bericht %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The file %1 names no setting the controller knows.</source>
        <translation>Die Datei %1 nennt keine Einstellung, die der Regler kennt.</translation>
    </message>
    <message>
        <source>Values of the file %1 are out of range: %2</source>
        <translation>Werte der Datei %1 liegen außerhalb des Bereichs: %2</translation>
    </message>
    <message>
        <source>The settings backup %1 cannot be read: %2</source>
        <translation>Die Einstellungssicherung %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The file %1 holds no settings backup.</source>
        <translation>Die Datei %1 enthält keine Einstellungssicherung.</translation>
    </message>
    <message>
        <source>The motor &quot;%1&quot; has no usable values. Motor is not set!</source>
        <translation>Der Motor „%1“ hat keine brauchbaren Werte. Der Motor wurde nicht gesetzt!</translation>
    </message>
    <message>
        <source>name each controller&apos;s port once and re-run</source>
        <translation>den Port jedes Reglers nur einmal nennen und erneut ausführen</translation>
    </message>
    <message>
        <source>The controller %1 answers on the ports %2 and %3: the run is refused and nothing was written.</source>
        <translation>Der Regler %1 antwortet an den Ports %2 und %3: Der Lauf wird abgelehnt, nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>correct the command or its files and re-run</source>
        <translation>den Befehl oder seine Dateien berichtigen und erneut ausführen</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>What to do</source>
        <translation>Was tun</translation>
    </message>
    <message>
        <source>The settings backup %1 cannot be restored: %2.</source>
        <translation>Die Einstellungssicherung %1 kann nicht wiederhergestellt werden: %2.</translation>
    </message>
    <message>
        <source>The settings backup %1 is neither a backup number nor a file that exists (see --backups).</source>
        <translation>Die Einstellungssicherung %1 ist weder eine Sicherungsnummer noch eine vorhandene Datei (siehe --backups).</translation>
    </message>
</context>
<context>
    <name>ProductionRecording</name>
    <message>
        <source>The results cannot be recorded: %1</source>
        <translation>Die Ergebnisse können nicht festgehalten werden: %1</translation>
    </message>
    <message>
        <source>The results cannot be recorded: %1; the outbox cannot take them either: %2</source>
        <translation>Die Ergebnisse können nicht festgehalten werden: %1; auch der Postausgang kann sie nicht aufnehmen: %2</translation>
    </message>
</context>
<context>
    <name>ResultsCommand</name>
    <message>
        <source>Runs sent from the outbox to %1: %2.</source>
        <translation>Aus dem Postausgang an %1 gesendete Läufe: %2.</translation>
    </message>
    <message>
        <source>Runs still waiting in the outbox %1: %2 (%3)</source>
        <translation>Im Postausgang %1 noch wartende Läufe: %2 (%3)</translation>
    </message>
    <message>
        <source>No results wait in the outbox.</source>
        <translation>Im Postausgang warten keine Ergebnisse.</translation>
    </message>
    <message>
        <source>The results database cannot be used.</source>
        <translation>Die Ergebnisdatenbank kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source>The outbox %1 cannot be read: %2</source>
        <translation>Der Postausgang %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>No run is recorded for the controller %1 in %2.</source>
        <translation>Für den Regler %1 ist in %2 kein Lauf festgehalten.</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Beendet</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Bediener</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1, waiting in the outbox</source>
        <translation>%1, wartet im Postausgang</translation>
    </message>
    <message>
        <source>Controller %1, results recorded: %2</source>
        <translation>Regler %1, festgehaltene Ergebnisse: %2</translation>
    </message>
    <message>
        <source>The results database cannot be reached (%1): only the runs waiting in this station&apos;s outbox are shown.</source>
        <translation>Die Ergebnisdatenbank ist nicht erreichbar (%1): nur die Läufe, die im Postausgang dieser Station warten, werden gezeigt.</translation>
    </message>
</context>
<context>
    <name>ResultsLocation</name>
    <message>
        <source>it does not begin with postgresql://</source>
        <translation>sie beginnt nicht mit postgresql://</translation>
    </message>
    <message>
        <source>it names no user (USER@ before the host)</source>
        <translation>sie nennt keinen Benutzer (BENUTZER@ vor dem Host)</translation>
    </message>
    <message>
        <source>the user name or the password holds an @, /, ? or # as it is: write them as %40, %2F, %3F and %23</source>
        <translation>der Benutzername oder das Passwort enthält ein @, /, ? oder # unverändert: schreiben Sie sie als %40, %2F, %3F und %23</translation>
    </message>
    <message>
        <source>it names no host, or no database after the host (HOST/DB)</source>
        <translation>sie nennt keinen Host oder keine Datenbank nach dem Host (HOST/DB)</translation>
    </message>
    <message>
        <source>the port after the host is not a number from 1 to 65535</source>
        <translation>der Port nach dem Host ist keine Zahl von 1 bis 65535</translation>
    </message>
    <message>
        <source>the user name, the password or the host holds a character a URL does not allow there: write it percent-encoded (%XX)</source>
        <translation>der Benutzername, das Passwort oder der Host enthält ein Zeichen, das eine URL dort nicht erlaubt: schreiben Sie es prozentkodiert (%XX)</translation>
    </message>
    <message>
        <source>it takes no options after the database name</source>
        <translation>sie nimmt nach dem Datenbanknamen keine Optionen an</translation>
    </message>
    <message>
        <source>it names no database, or more than one (one name after the host: HOST/DB)</source>
        <translation>sie nennt keine Datenbank oder mehr als eine (ein Name nach dem Host: HOST/DB)</translation>
    </message>
    <message>
        <source>The results database URL (--results-db) is not postgresql://USER[:PASSWORD]@HOST[:PORT]/DB: %1.</source>
        <translation>Die URL der Ergebnisdatenbank (--results-db) ist nicht postgresql://BENUTZER[:PASSWORT]@HOST[:PORT]/DB: %1.</translation>
    </message>
</context>
<context>
    <name>ResultsRecorder</name>
    <message>
        <source>The database driver %1 is missing (for PostgreSQL: the package libqt5sql5-psql).</source>
        <translation>Der Datenbanktreiber %1 fehlt (für PostgreSQL: das Paket libqt5sql5-psql).</translation>
    </message>
    <message>
        <source>The results are recorded in %1.</source>
        <translation>Die Ergebnisse sind in %1 festgehalten.</translation>
    </message>
    <message>
        <source>Earlier runs sent from the outbox: %1.</source>
        <translation>Frühere Läufe aus dem Postausgang gesendet: %1.</translation>
    </message>
    <message>
        <source>Earlier runs still waiting in the outbox: %1 (%2).</source>
        <translation>Frühere Läufe, die noch im Postausgang warten: %1 (%2).</translation>
    </message>
    <message>
        <source>The results database cannot take the results (%1): the results wait in the outbox %2. Send them with --sync-results.</source>
        <translation>Die Ergebnisdatenbank kann die Ergebnisse nicht aufnehmen (%1): Die Ergebnisse warten im Postausgang %2. Senden Sie sie mit --sync-results.</translation>
    </message>
    <message>
        <source>The results could not be recorded: %1; the outbox %2 cannot take them either: %3</source>
        <translation>Die Ergebnisse konnten nicht festgehalten werden: %1; auch der Postausgang %2 kann sie nicht aufnehmen: %3</translation>
    </message>
</context>
<context>
    <name>ResultsStore</name>
    <message>
        <source>The database driver %1 is missing (for PostgreSQL: the package libqt5sql5-psql).</source>
        <translation>Der Datenbanktreiber %1 fehlt (für PostgreSQL: das Paket libqt5sql5-psql).</translation>
    </message>
    <message>
        <source>The results database %1 cannot be opened: %2</source>
        <translation>Die Ergebnisdatenbank %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The results database %1 cannot be used: %2</source>
        <translation>Die Ergebnisdatenbank %1 kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>its schema version cannot be read</source>
        <translation>ihre Schemaversion kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>it was written by a newer program (schema version %1, this program knows %2)</source>
        <translation>sie wurde von einem neueren Programm geschrieben (Schemaversion %1, dieses Programm kennt %2)</translation>
    </message>
    <message>
        <source>The run %1 is not stored.</source>
        <translation>Der Lauf %1 ist nicht gespeichert.</translation>
    </message>
    <message>
        <source>The results database %1 is locked by another program: waiting up to %2 s for it.</source>
        <translation>Die Ergebnisdatenbank %1 ist von einem anderen Programm gesperrt: warte bis zu %2 s darauf.</translation>
    </message>
    <message>
        <source>the table %1 is missing</source>
        <translation>die Tabelle %1 fehlt</translation>
    </message>
    <message>
        <source>the table %1 has no column %2</source>
        <translation>die Tabelle %1 hat keine Spalte %2</translation>
    </message>
    <message>
        <source>the keys of the table %1 cannot be read</source>
        <translation>die Schlüssel der Tabelle %1 können nicht gelesen werden</translation>
    </message>
    <message>
        <source>the table %1 has no unique key on %2</source>
        <translation>die Tabelle %1 hat keinen eindeutigen Schlüssel auf %2</translation>
    </message>
</context>
<context>
    <name>RunningMode</name>
    <message>
        <source>The controller stays in running mode until it is switched off and on again (or unplugged and plugged in again); it then answers in communication mode, and this program finds it again.</source>
        <translation>Der Regler bleibt im Betriebsmodus, bis er aus- und wieder eingeschaltet (oder ab- und wieder angesteckt) wird; danach antwortet er im Kommunikationsmodus, und dieses Programm findet ihn wieder.</translation>
    </message>
    <message>
        <source>%1

%2</source>
        <comment>a refusal, then the way back to communication mode</comment>
        <translation>%1

%2</translation>
    </message>
</context>
<context>
    <name>SettingsBackupCheck</name>
    <message>
        <source>it holds no records</source>
        <translation>sie enthält keine Datensätze</translation>
    </message>
    <message>
        <source>the PWM input record is %1 bytes long, not %2</source>
        <translation>der PWM-Eingangsdatensatz ist %1 Bytes lang, nicht %2</translation>
    </message>
    <message>
        <source>the motion record is %1 bytes long, not %2</source>
        <translation>der Bewegungsdatensatz ist %1 Bytes lang, nicht %2</translation>
    </message>
    <message>
        <source>the motor record is %1 bytes long, not %2</source>
        <translation>der Motordatensatz ist %1 Bytes lang, nicht %2</translation>
    </message>
    <message>
        <source>the PWM input record sets bits 23-31 (0x%1), which hold no setting</source>
        <translation>der PWM-Eingangsdatensatz setzt die Bits 23-31 (0x%1), die keine Einstellung enthalten</translation>
    </message>
    <message>
        <source>the PWM levels are out of order (low_level %1, center_level %2, high_level %3)</source>
        <translation>die PWM-Pegel sind nicht in der richtigen Reihenfolge (low_level %1, center_level %2, high_level %3)</translation>
    </message>
    <message>
        <source>the brake intensity %1 is none of 50, 70 and 90</source>
        <translation>die Bremsstärke %1 ist keiner der Werte 50, 70 und 90</translation>
    </message>
    <message>
        <source>the motion record sets bits 27-31 (0x%1), which hold no setting</source>
        <translation>der Bewegungsdatensatz setzt die Bits 27-31 (0x%1), die keine Einstellung enthalten</translation>
    </message>
    <message>
        <source>the motor has no usable values (resistance, inductances, flux and pole pairs)</source>
        <translation>der Motor hat keine brauchbaren Werte (Widerstand, Induktivitäten, Fluss und Polpaare)</translation>
    </message>
</context>
<context>
    <name>SettingsBackupsAction</name>
    <message>
        <source>Device is not connected</source>
        <translation>Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <source>The settings backups cannot be read: %1</source>
        <translation>Die Einstellungssicherungen können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>There are no settings backups of this controller yet.</source>
        <translation>Von diesem Regler gibt es noch keine Einstellungssicherungen.</translation>
    </message>
    <message>
        <source>%1: %2, firmware %3, %4</source>
        <translation>%1: %2, Firmware %3, %4</translation>
    </message>
    <message>
        <source>Settings backups</source>
        <translation>Einstellungssicherungen</translation>
    </message>
    <message>
        <source>Backups of the controller %1, newest first:</source>
        <translation>Sicherungen des Reglers %1, die neueste zuerst:</translation>
    </message>
    <message>
        <source>The controller holds the settings of this backup.</source>
        <translation>Der Regler hat die Einstellungen dieser Sicherung.</translation>
    </message>
    <message>
        <source>%1: now %2, backup %3</source>
        <translation>%1: jetzt %2, Sicherung %3</translation>
    </message>
    <message>
        <source>The new firmware holds other settings than the controller had before the update. Restore those kept before the update (backup %1)?</source>
        <translation>Die neue Firmware hat andere Einstellungen, als der Regler vor dem Update hatte. Die vor dem Update gesicherten wiederherstellen (Sicherung %1)?</translation>
    </message>
    <message>
        <source>Restoring the backup %1 changes these settings:</source>
        <translation>Die Wiederherstellung der Sicherung %1 ändert diese Einstellungen:</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Keep the new settings</source>
        <translation>Neue Einstellungen behalten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>motor: the backup&apos;s motor %1 is written</source>
        <translation>Motor: der Motor %1 der Sicherung wird geschrieben</translation>
    </message>
    <message>
        <source>(not in the motor database)</source>
        <translation>(nicht in der Motordatenbank)</translation>
    </message>
    <message>
        <source>the records differ in bits that no field shows</source>
        <translation>die Datensätze unterscheiden sich in Bits, die kein Feld zeigt</translation>
    </message>
</context>
<context>
    <name>SettingsDocument</name>
    <message>
        <source>These values of the settings file are not numbers the program can use and were not applied: %1</source>
        <translation>Diese Werte der Einstellungsdatei sind keine Zahlen, die das Programm verwenden kann, und wurden nicht übernommen: %1</translation>
    </message>
</context>
<context>
    <name>SettingsRestore</name>
    <message>
        <source>The controller was lost during the restore; check its settings.</source>
        <translation>Die Verbindung zum Regler ging während der Wiederherstellung verloren; prüfen Sie seine Einstellungen.</translation>
    </message>
    <message>
        <source>A restore is already running.</source>
        <translation>Eine Wiederherstellung läuft bereits.</translation>
    </message>
    <message>
        <source>The controller&apos;s motor is running; stop it first.</source>
        <translation>Der Motor des Reglers läuft; halten Sie ihn zuerst an.</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <source>The controller refused the restored PWM input settings.</source>
        <translation>Der Regler hat die wiederhergestellten PWM-Eingangseinstellungen abgelehnt.</translation>
    </message>
    <message>
        <source>The controller refused the restored motion settings.</source>
        <translation>Der Regler hat die wiederhergestellten Bewegungseinstellungen abgelehnt.</translation>
    </message>
    <message>
        <source>The controller did not confirm the restored records; they may not be stored.</source>
        <translation>Der Regler hat die wiederhergestellten Datensätze nicht bestätigt; sie sind womöglich nicht gespeichert.</translation>
    </message>
    <message>
        <source>The controller&apos;s records could not be read back after the restore.</source>
        <translation>Die Datensätze des Reglers konnten nach der Wiederherstellung nicht zurückgelesen werden.</translation>
    </message>
    <message>
        <source>PWM input settings</source>
        <translation>PWM-Eingangseinstellungen</translation>
    </message>
    <message>
        <source>motion settings</source>
        <translation>Bewegungseinstellungen</translation>
    </message>
    <message>
        <source>motor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>An identification is running; nothing was written.</source>
        <translation>Eine Identifikation läuft; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>This backup was taken from the controller %1, not from the one connected; nothing was written.</source>
        <translation>Diese Sicherung stammt vom Regler %1, nicht vom angeschlossenen; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>This backup cannot be restored: %1. Nothing was written.</source>
        <translation>Diese Sicherung kann nicht wiederhergestellt werden: %1. Nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>The controller&apos;s records could not be read (%1); nothing was written.</source>
        <translation>Die Datensätze des Reglers konnten nicht gelesen werden (%1); nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>The controller already holds the records of this backup (%1); nothing was written.</source>
        <translation>Der Regler hat die Datensätze dieser Sicherung bereits (%1); nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>The controller refused the restored motor.</source>
        <translation>Der Regler hat den wiederhergestellten Motor abgelehnt.</translation>
    </message>
    <message>
        <source>The controller did not confirm the restored motor; it may not be stored.</source>
        <translation>Der Regler hat den wiederhergestellten Motor nicht bestätigt; er ist womöglich nicht gespeichert.</translation>
    </message>
    <message>
        <source>The settings read back differ from the backup: %1.</source>
        <translation>Die zurückgelesenen Einstellungen weichen von der Sicherung ab: %1.</translation>
    </message>
    <message>
        <source>The records of the backup were written and confirmed by the controller and read back: %1.</source>
        <translation>Die Datensätze der Sicherung wurden geschrieben, vom Regler bestätigt und zurückgelesen: %1.</translation>
    </message>
    <message>
        <source>Already held, not written: %1.</source>
        <translation>Bereits vorhanden, nicht geschrieben: %1.</translation>
    </message>
</context>
<context>
    <name>SettingsSnapshots</name>
    <message>
        <source>before a firmware update</source>
        <translation>vor einem Firmware-Update</translation>
    </message>
    <message>
        <source>before a settings import</source>
        <translation>vor einem Einstellungsimport</translation>
    </message>
    <message>
        <source>before a settings write</source>
        <translation>vor dem Schreiben von Einstellungen</translation>
    </message>
    <message>
        <source>before a motor write</source>
        <translation>vor dem Schreiben eines Motors</translation>
    </message>
    <message>
        <source>before a restore</source>
        <translation>vor einer Wiederherstellung</translation>
    </message>
    <message>
        <source>there is no database directory</source>
        <translation>es gibt kein Datenbankverzeichnis</translation>
    </message>
    <message>
        <source>its directory does not exist</source>
        <translation>ihr Verzeichnis existiert nicht</translation>
    </message>
    <message>
        <source>the SQLite driver is missing</source>
        <translation>der SQLite-Treiber fehlt</translation>
    </message>
    <message>
        <source>the table %1 lacks the column %2</source>
        <translation>der Tabelle %1 fehlt die Spalte %2</translation>
    </message>
    <message>
        <source>%1; no file either: %2</source>
        <translation>%1; auch keine Datei: %2</translation>
    </message>
    <message>
        <source>The database could not keep the controller&apos;s settings (%1); they were saved to %2.</source>
        <translation>Die Datenbank konnte die Einstellungen des Reglers nicht aufnehmen (%1); sie wurden in %2 gespeichert.</translation>
    </message>
    <message>
        <source>The controller&apos;s settings could not be kept: %1.</source>
        <translation>Die Einstellungen des Reglers konnten nicht gesichert werden: %1.</translation>
    </message>
    <message>
        <source>there is no data directory</source>
        <translation>es gibt kein Datenverzeichnis</translation>
    </message>
    <message>
        <source>there is no backup %1</source>
        <translation>es gibt keine Sicherung %1</translation>
    </message>
    <message>
        <source>the number of days is negative</source>
        <translation>die Anzahl der Tage ist negativ</translation>
    </message>
</context>
<context>
    <name>SimulatedPort</name>
    <message>
        <source>The simulated controller is gone</source>
        <translation>Der simulierte Regler ist nicht mehr da</translation>
    </message>
</context>
<context>
    <name>StorageBackWorker</name>
    <message>
        <source>there is no sample directory</source>
        <translation>es gibt kein Messdatenverzeichnis</translation>
    </message>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 ist kein Verzeichnis</translation>
    </message>
    <message>
        <source>the directory %1 cannot be created</source>
        <translation>das Verzeichnis %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 of %2 telemetry samples were lost: %3.</source>
        <translation>%1 von %2 Telemetriewerten gingen verloren: %3.</translation>
    </message>
</context>
<context>
    <name>SupportBundle</name>
    <message>
        <source>Program: %1 (Qt %2)</source>
        <translation>Programm: %1 (Qt %2)</translation>
    </message>
    <message>
        <source>Controller: serial number %1, firmware %2.%3.%4</source>
        <translation>Regler: Seriennummer %1, Firmware %2.%3.%4</translation>
    </message>
    <message>
        <source>Controller: none connected</source>
        <translation>Regler: keiner verbunden</translation>
    </message>
    <message>
        <source>the settings (no controller connected)</source>
        <translation>die Einstellungen (kein Regler verbunden)</translation>
    </message>
    <message>
        <source>the error log (not read from the controller in this session)</source>
        <translation>das Fehlerprotokoll (in dieser Sitzung nicht vom Regler gelesen)</translation>
    </message>
    <message>
        <source>the last run data (not read from the controller in this session)</source>
        <translation>die Daten des letzten Laufs (in dieser Sitzung nicht vom Regler gelesen)</translation>
    </message>
    <message>
        <source>Not in this bundle: %1.</source>
        <translation>Nicht in diesem Paket: %1.</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Letzte</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorherige</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>no errors or warnings</source>
        <translation>keine Fehler oder Warnungen</translation>
    </message>
    <message>
        <source>An entry cannot be added to the archive.</source>
        <translation>Ein Eintrag kann nicht in das Archiv aufgenommen werden.</translation>
    </message>
</context>
<context>
    <name>SupportBundleAction</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Save support bundle...</source>
        <translation>Support-Paket speichern...</translation>
    </message>
    <message>
        <source>Save support bundle</source>
        <translation>Support-Paket speichern</translation>
    </message>
    <message>
        <source>Zip files (*.zip)</source>
        <translation>Zip-Dateien (*.zip)</translation>
    </message>
    <message>
        <source>Support bundle</source>
        <translation>Support-Paket</translation>
    </message>
    <message>
        <source>The support bundle %1 cannot be written: %2</source>
        <translation>Das Support-Paket %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The support bundle was saved to %1. Send it to whoever helps you; it holds the versions, the port list, the device logs of this session and, with a controller connected, its settings, error log, last run data and the last minutes of the serial line.</source>
        <translation>Das Support-Paket wurde unter %1 gespeichert. Senden Sie es an Ihre Helfer; es enthält die Versionen, die Anschlussliste, die Geräteprotokolle dieser Sitzung und, wenn ein Regler verbunden ist, seine Einstellungen, sein Fehlerprotokoll, die Daten des letzten Laufs und die letzten Minuten der seriellen Leitung.</translation>
    </message>
</context>
<context>
    <name>SupportBundleRecorder</name>
    <message>
        <source>Connected to %1.</source>
        <translation>Verbunden mit %1.</translation>
    </message>
</context>
<context>
    <name>TestHelper</name>
    <message>
        <source>Tuning fail</source>
        <translation>Abstimmung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Tuning stop</source>
        <translation>Abstimmung angehalten</translation>
    </message>
    <message>
        <source>Controller tuning was failed</source>
        <translation>Die Abstimmung des Reglers ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Controller tuning was succesful</source>
        <translation>Die Abstimmung des Reglers war erfolgreich</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>Nm</source>
        <translation>Nm</translation>
    </message>
    <message>
        <source>rpm</source>
        <translation>U/min</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>µs</source>
        <translation>µs</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Ω</source>
        <translation>Ω</translation>
    </message>
    <message>
        <source>µH</source>
        <translation>µH</translation>
    </message>
    <message>
        <source>V/Hz</source>
        <translation>V/Hz</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a value and its unit</comment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>UpdateFwHelper</name>
    <message>
        <source>An update problem has occurred. Error 0x%1</source>
        <translation>Bei der Aktualisierung ist ein Problem aufgetreten. Fehler 0x%1</translation>
    </message>
    <message>
        <source>Resetting device</source>
        <translation>Gerät wird zurückgesetzt</translation>
    </message>
    <message>
        <source>The device is running. Please restart to update the firmware.</source>
        <translation>Das Gerät läuft. Bitte starten Sie es neu, um die Firmware zu aktualisieren.</translation>
    </message>
    <message>
        <source>Waiting for device to connect</source>
        <translation>Warten auf die Verbindung mit dem Gerät</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Device was not connected</source>
        <translation>Das Gerät wurde nicht verbunden</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Aktualisierungsfehler</translation>
    </message>
    <message>
        <source>The firmware file %1 cannot be opened (Error 0x%2).</source>
        <translation>Die Firmware-Datei %1 kann nicht geöffnet werden (Fehler 0x%2).</translation>
    </message>
    <message>
        <source>The firmware image is larger than the controller&apos;s flash (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Das Firmware-Abbild ist größer als der Flash-Speicher des Reglers (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <source>The file is not a firmware image for this controller: its length does not fit (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Die Datei ist kein Firmware-Abbild für diesen Regler: Ihre Länge passt nicht (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <source>The file is not a firmware image for this controller: its header is missing (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Die Datei ist kein Firmware-Abbild für diesen Regler: Ihr Kopf fehlt (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <source>The firmware image is made for another controller variant (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Das Firmware-Abbild ist für eine andere Reglervariante bestimmt (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <source>The file is not a firmware image for this controller: its checksum does not match (Error 0x%1). Use a firmware file made for this controller.</source>
        <translation>Die Datei ist kein Firmware-Abbild für diesen Regler: Ihre Prüfsumme stimmt nicht (Fehler 0x%1). Verwenden Sie eine Firmware-Datei für diesen Regler.</translation>
    </message>
    <message>
        <source>Update stopped</source>
        <translation>Aktualisierung abgebrochen</translation>
    </message>
    <message>
        <source>Device auto-connection</source>
        <translation>Automatische Verbindung mit dem Gerät</translation>
    </message>
    <message>
        <source>A controller waits in its bootloader. Choose the firmware and update it.</source>
        <translation>Ein Regler wartet in seinem Bootloader. Wählen Sie die Firmware und aktualisieren Sie ihn.</translation>
    </message>
    <message>
        <source>Firmware writing</source>
        <translation>Firmware wird geschrieben</translation>
    </message>
    <message>
        <source>Firmware update successful</source>
        <translation>Firmware-Aktualisierung erfolgreich</translation>
    </message>
    <message>
        <source>Update finished</source>
        <translation>Aktualisierung abgeschlossen</translation>
    </message>
</context>
<context>
    <name>WholeFile</name>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the file system took only part of it</source>
        <translation>das Dateisystem hat nur einen Teil davon aufgenommen</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
</context>
</TS>
