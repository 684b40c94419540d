<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgDistance</name>
    <message>
        <source>2 Points</source>
        <translation>2 Punkte</translation>
    </message>
    <message>
        <source>Between</source>
        <translation>Zwischen</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Point + Object</source>
        <translation>Punkt + Objekt</translation>
    </message>
</context>
</TS>
