/*
 * Demonstration configuration for the first run of a new station: eight
 * machines, "Maszyna 1".."Maszyna 8", watched on concentrator inputs 1..8
 * (or the simulator's boxes 1..8), listed in that order.
 *
 * Written by scripts/gen-demo-config.py; change the generator and run it
 * again rather than editing the bytes by hand.
 *
 * scripts/run-station.sh applies it only while it creates a new station
 * database (scripts/create-db.sh --data), in the same run as the schema, so
 * an existing database is never touched. Run by hand it replaces the whole
 * configuration in rows 1 and 2 of msnv_sets; it is meant for a database
 * just created from db/tarvominidb.sql.
 *
 * Every supervisor in use: counting mode 0 (cycles and time), unit "szt.",
 * no description, 1 piece per cycle, a 30 s micro-pause window, efficiency
 * over three minutes, all filter times 0, white window, lamp shown, no
 * events. Settings: no company line, shift scheme 0 (06-14, 14-22, 22-06),
 * no passwords.
 *
 * The blobs are the station's raw records: numbers little-endian, texts as
 * one length byte followed by that many bytes of code page 1250 text, the
 * rest of their room zero. Each record is spelled out field by field; the
 * comment shows the field's offset and value. LPAD(x'', n, x'00') is a run
 * of n zero bytes. The script is plain ASCII, so it reads the same under any
 * connection character set.
 */

/* Row 1: the 66 supervisor records, 60,786 bytes. */
UPDATE msnv_sets SET bl =
    /* Slot 0, bytes 0..920: never used. */
    CAST(LPAD(x'', 921, x'00') AS BLOB SUB_TYPE 0)

    /* Supervisor 1, bytes 921..1841; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612031'                           /*    2 nazwa: "Maszyna 1" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0100'                                           /*  335 we: main input 1 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisor 2, bytes 1842..2762; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612032'                           /*    2 nazwa: "Maszyna 2" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0200'                                           /*  335 we: main input 2 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisor 3, bytes 2763..3683; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612033'                           /*    2 nazwa: "Maszyna 3" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0300'                                           /*  335 we: main input 3 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisor 4, bytes 3684..4604; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612034'                           /*    2 nazwa: "Maszyna 4" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0400'                                           /*  335 we: main input 4 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisor 5, bytes 4605..5525; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612035'                           /*    2 nazwa: "Maszyna 5" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0500'                                           /*  335 we: main input 5 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisor 6, bytes 5526..6446; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612036'                           /*    2 nazwa: "Maszyna 6" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0600'                                           /*  335 we: main input 6 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisor 7, bytes 6447..7367; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612037'                           /*    2 nazwa: "Maszyna 7" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0700'                                           /*  335 we: main input 7 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisor 8, bytes 7368..8288; offsets within the record. */
    || x'01'                                             /*    0 Use: in use */
    || x'00'                                             /*    1 MODE: 0, cycles and time */
    || x'094D61737A796E612038'                           /*    2 nazwa: "Maszyna 8" */
    || LPAD(x'', 91, x'00')
    || x'04737A742E'                                     /*  103 jednostka: "szt." */
    || LPAD(x'', 26, x'00')
    || LPAD(x'', 201, x'00')                             /*  134 Opis: empty */
    || x'0800'                                           /*  335 we: main input 8 */
    || x'000000000000'                                   /*  337 we_reset, we_blok, we_status: 0 */
    || x'00'                                             /*  343 notwe: not inverted */
    || x'000000000000000000000000'                       /*  344 filtry top_on, top_off, tblokada: 0 s */
    || x'0000803F'                                       /*  356 gniazd: 1.0 piece per cycle */
    || x'00'                                             /*  360 timemode: 0, work time while the signal is on */
    || x'00000000'                                       /*  361 timett: 0 s */
    || x'1E000000'                                       /*  365 mpczas: 30 s micro-pause window */
    || x'00'                                             /*  369 trybczascykl: 0, switch-on to switch-on */
    || x'00'                                             /*  370 tryb_wydajnosc: 0, three minutes */
    || x'00'                                             /*  371 tryb_kasowania: 0 */
    || x'00'                                             /*  372 panel_kolor: 0, always white */
    || x'00'                                             /*  373 lampa_off: lamp shown */
    || x'00'                                             /*  374 use_status: 0 */
    || LPAD(x'', 8, x'00')                               /*  375 two reserved 4-byte slots */
    || LPAD(x'', 116, x'00')                             /*  383 DB: no switch-on, switch-off or resumption events */
    || x'00'                                             /*  499 kasowanie: 0 */
    || LPAD(x'', 421, x'00')                             /*  500 b2..b4, i1..i4, st1, st2: reserved */

    /* Supervisors 9..64 and slot 65, bytes 8289..60785: not in use. */
    || LPAD(x'', 52497, x'00')
WHERE id = 1;

/* Row 2: the station settings, 1,691 bytes. */
UPDATE msnv_sets SET bl =
    CAST(LPAD(x'', 101, x'00') AS BLOB SUB_TYPE 0) /*    0 firma: empty */
    || x'00'                                       /*  101 schemat_zmian: 0, shifts 06-14, 14-22, 22-06 */
    || LPAD(x'', 303, x'00')                       /*  102 reserved */
    || LPAD(x'', 4, x'00')                         /*  405 reserved (there is no list position 0) */
    || x'01000000'                                 /*  409 kolejnosc[1]: supervisor 1 */
    || x'02000000'                                 /*  413 kolejnosc[2]: supervisor 2 */
    || x'03000000'                                 /*  417 kolejnosc[3]: supervisor 3 */
    || x'04000000'                                 /*  421 kolejnosc[4]: supervisor 4 */
    || x'05000000'                                 /*  425 kolejnosc[5]: supervisor 5 */
    || x'06000000'                                 /*  429 kolejnosc[6]: supervisor 6 */
    || x'07000000'                                 /*  433 kolejnosc[7]: supervisor 7 */
    || x'08000000'                                 /*  437 kolejnosc[8]: supervisor 8 */
    || LPAD(x'', 224, x'00')                       /*  441 kolejnosc[9..64]: empty positions */
    || LPAD(x'', 202, x'00')                       /*  665 reserved */
    || x'00'                                       /*  867 haslo_zamkniecia_on: closing asks for no password */
    || x'00'                                       /*  868 haslo_kasowania_on: counter reset asks for no password */
    || LPAD(x'', 420, x'00')                       /*  869 reserved */
    || LPAD(x'', 201, x'00')                       /* 1289 haslo_zamkniecia: empty */
    || LPAD(x'', 201, x'00')                       /* 1490 haslo_kasowania: empty */
WHERE id = 2;

COMMIT;
