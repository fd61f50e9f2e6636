SELECT
	 decl.declid
	,( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7
	,decl.datedecl
	,( f8_name1 + ' ' + f8_name2 )  as f8_name
	,( f5 ) as numblanks
	,decl.f6
	,decl.f12
	FROM decl